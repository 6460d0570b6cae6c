// Canvas's download of submissions, files side by side, read as a folder
// per student; and the grades in the columns of Canvas's import.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "grade/canvas.h"
#include "grade/formats.h"
#include "tests/case_name.h"

namespace {

namespace fs = std::filesystem;

struct FileCase {
  const char* name;
  const char* file_name;
  std::optional<grade::CanvasFile> file;
};

class CanvasFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(CanvasFileTest, ReadsTheStudentAndTheFileOffCanvasNames) {
  const std::optional<grade::CanvasFile> file =
      grade::CanvasFileOf(GetParam().file_name);
  ASSERT_EQ(file.has_value(), GetParam().file.has_value());
  if (!file) return;
  EXPECT_EQ(file->student, GetParam().file->student);
  EXPECT_EQ(file->name, GetParam().file->name);
  EXPECT_EQ(file->file_id, GetParam().file->file_id);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CanvasFileTest,
    testing::Values(
        FileCase{"upload", "kissanna_123456_1001_list.cpp",
                 grade::CanvasFile{"kissanna_123456", "list.cpp", "1001"}},
        FileCase{
            "late_with_underscores_and_numbers",
            "nagybéla_LATE_234567_88_lista_2_v3.h",
            grade::CanvasFile{"nagybéla_LATE_234567", "lista_2_v3.h", "88"}},
        FileCase{"anonymous", "anon_a1B2c_77_list.h",
                 grade::CanvasFile{"anon_a1B2c", "list.h", "77"}},
        FileCase{"anonymous_late", "LATE_anon_12345_77_list.h",
                 grade::CanvasFile{"LATE_anon_12345", "list.h", "77"}},
        FileCase{"text_entry", "kissanna_123456_text.html",
                 grade::CanvasFile{"kissanna_123456", "text.html", ""}},
        FileCase{"own_name", "list.cpp", std::nullopt},
        FileCase{"no_file_id", "kissanna_123456_list.cpp", std::nullopt},
        FileCase{"number_first", "123456_1001_list.cpp", std::nullopt},
        FileCase{"no_file_name", "kissanna_123456_1001_", std::nullopt},
        FileCase{"parent_folder", "kissanna_123456_1001_..", std::nullopt},
        FileCase{"backslash", "kissanna_123456_1001_a\\b.h", std::nullopt}),
    tests::CaseName());

TEST(CanvasStudentTest, ReadsTheIdOffTheStudentsFolder) {
  struct Case {
    const char* folder;
    const char* name;
    const char* id;
  };
  for (const Case& c : {Case{"kissanna_123456", "kissanna", "123456"},
                        Case{"nagybéla_LATE_234567", "nagybéla", "234567"},
                        Case{"anon_12345", "anon_12345", ""},
                        Case{"LATE_anon_12345", "LATE_anon_12345", ""},
                        Case{"Kiss Anna", "Kiss Anna", ""}}) {
    const grade::CanvasStudent student = grade::CanvasStudentOf(c.folder);
    EXPECT_EQ(student.name, c.name) << c.folder;
    EXPECT_EQ(student.id, c.id) << c.folder;
  }
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// A download and the folder its students' folders go into, in a
// temporary folder of the test's own.
class CanvasFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("listcheck-canvas-" + std::to_string(::getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    download_ = root_ / "download";
    into_ = root_ / "canvas";
    fs::create_directories(download_);
    Write(download_ / "kissanna_123456_1001_list.h", "struct List;\n");
    Write(download_ / "kissanna_123456_1002_list.cpp", "old\n");
    Write(download_ / "kissanna_123456_1010_list.cpp", "new\n");
    Write(download_ / "nagybela_LATE_234567_900_lista.zip", "zip");
    Write(download_ / ".DS_Store", "mac");
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
  fs::path download_;
  fs::path into_;
};

TEST_F(CanvasFoldersTest, GivesEachStudentAFolderWithTheLatestUploads) {
  std::string why;
  ASSERT_TRUE(grade::CanvasFolders(download_, into_, why));
  EXPECT_EQ(why, "");
  EXPECT_EQ(Read(into_ / "kissanna_123456" / "list.h"), "struct List;\n");
  EXPECT_EQ(Read(into_ / "kissanna_123456" / "list.cpp"), "new\n");
  EXPECT_EQ(Read(into_ / "nagybela_LATE_234567" / "lista.zip"), "zip");
  std::vector<std::string> students;
  for (const auto& entry : fs::directory_iterator(into_)) {
    students.push_back(entry.path().filename().string());
  }
  std::ranges::sort(students);
  EXPECT_EQ(students, (std::vector<std::string>{"kissanna_123456",
                                                "nagybela_LATE_234567"}));
  EXPECT_TRUE(fs::exists(download_ / "kissanna_123456_1002_list.cpp"));
}

TEST_F(CanvasFoldersTest, TakesNoOtherFolderForADownload) {
  for (const auto& made : {std::pair<const char*, bool>{"main.cpp", false},
                           std::pair<const char*, bool>{"beadando", true}}) {
    SCOPED_TRACE(made.first);
    const fs::path other = download_ / made.first;
    if (made.second) {
      fs::create_directory(other);
    } else {
      Write(other, "int main() {}\n");
    }
    std::string why;
    EXPECT_FALSE(grade::CanvasFolders(download_, into_, why));
    EXPECT_FALSE(fs::exists(into_));
    fs::remove_all(other);
  }
  std::string why;
  EXPECT_FALSE(grade::CanvasFolders(root_ / "missing", into_, why));
}

TEST(CanvasGradesCsvTest, GivesEachStudentsPointsUnderCanvasImportColumns) {
  std::vector<grade::FolderResult> results(3);
  results[0].folder = "work/canvas-1/kissanna_123456";
  results[0].built = true;
  results[0].verdicts.fill(grade::Verdict::kHolds);
  results[0].deep = grade::Deep::kAgrees;
  results[1].folder = "work/canvas-1/nagybela_LATE_234567";
  results[2].folder = "anon_a1B2c";
  grade::Weights weights;
  weights.points = {0, 2, 2, 2, 2, 4};
  EXPECT_EQ(grade::CanvasGradesCsv(results, weights),
            "Student,ID,Section,listcheck\r\n"
            "\"Points Possible\",,,12\r\n"
            "\"kissanna\",\"123456\",,12\r\n"
            "\"nagybela\",\"234567\",,0\r\n"
            "\"anon_a1B2c\",\"\",,0\r\n");
}

}  // namespace
