// The archives students upload: unpacked whole where they are sound, and
// refused whole where an entry would leave the folder, is a link, or the
// whole would pass the caps; names in the code page Windows' zip writes
// come out right. The archives are made here, with libarchive's writer.

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/unpack.h"
#include "tests/case_name.h"
#include "utf8/paths.h"

namespace {

namespace fs = std::filesystem;

enum class Format { kZip, kTarGz, kSevenZip };

struct Entry {
  std::string name;
  std::string content;
  unsigned type = AE_IFREG;
  std::string link;  // a symbolic link's target, or a hard link's
};

// Writes `entries` to `file` in `format`, the names given as UTF-8 and, in
// a zip with `oem` set, stored in code page 852 without the UTF-8 flag.
void WriteArchive(const fs::path& file, Format format,
                  const std::vector<Entry>& entries, bool oem = false) {
  // libarchive converts entry names through the current locale, so UTF-8 names need a UTF-8 one.
  // uselocale changes it for this thread only, and the old one is put back at the end.
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  ASSERT_NE(utf8, nullptr);
  const locale_t before = uselocale(utf8);
  archive* writer = archive_write_new();
  switch (format) {
    case Format::kZip:
      archive_write_set_format_zip(writer);
      // Set after the format, which owns the option, and before the first header is written; from
      // here on "ő" is stored as the single byte 0x8B.
      if (oem)
        archive_write_set_format_option(writer, "zip", "hdrcharset", "CP852");
      break;
    case Format::kTarGz:
      archive_write_set_format_pax_restricted(writer);
      archive_write_add_filter_gzip(writer);
      break;
    case Format::kSevenZip:
      archive_write_set_format_7zip(writer);
      break;
  }
  ASSERT_EQ(archive_write_open_filename(writer, file.c_str()), ARCHIVE_OK);
  for (const Entry& entry : entries) {
    archive_entry* written = archive_entry_new();
    archive_entry_set_pathname(written, entry.name.c_str());
    archive_entry_set_perm(written, 0644);
    // A hard link is an entry of the regular type that names an earlier entry, such as masik.h
    // pointing to lista.h; it goes without a file type of its own.
    if (!entry.link.empty() && entry.type == AE_IFREG) {
      archive_entry_set_hardlink(written, entry.link.c_str());
    } else {
      archive_entry_set_filetype(written, entry.type);
      if (entry.type == AE_IFLNK) {
        archive_entry_set_symlink(written, entry.link.c_str());
      }
    }
    archive_entry_set_size(written,
                           static_cast<la_int64_t>(entry.content.size()));
    archive_write_header(writer, written);
    if (!entry.content.empty()) {
      archive_write_data(writer, entry.content.data(), entry.content.size());
    }
    archive_entry_free(written);
  }
  // Closing writes what ends the archive, such as a zip's central directory, so the file can be
  // read only after this.
  archive_write_close(writer);
  archive_write_free(writer);
  // The thread must leave the locale before it is freed: freeing one still in use is undefined.
  uselocale(before);
  freelocale(utf8);
}

// Gives an empty string for a missing file as well, so compare the result with text that is not
// empty.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A temporary folder of the test's own, with the place the archive must
// stay inside.
class UnpackTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart, the test name the tests. A parameterized test's
    // name holds a slash, so the path is one folder deeper, which create_directories makes as
    // well.
    root_ = fs::temp_directory_path() /
            ("listcheck-unpack-" + std::to_string(::getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "class");
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

// The last two entries are what macOS adds: they must be left out while the rest is kept, and the
// archive still counts as sound.
const std::vector<Entry> kSubmission = {
    {"beadando/", "", AE_IFDIR, ""},
    {"beadando/lista.h", "struct List;\n", AE_IFREG, ""},
    {"beadando/lista.cpp", "#include \"lista.h\"\n", AE_IFREG, ""},
    {"__MACOSX/beadando/._lista.cpp", "mac", AE_IFREG, ""},
    {"beadando/.DS_Store", "mac", AE_IFREG, ""}};

struct FormatCase {
  const char* name;
  const char* file;
  Format format;
};

// UnpackTest is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class UnpackFormatTest : public UnpackTest,
                         public testing::WithParamInterface<FormatCase> {};

TEST_P(UnpackFormatTest, UnpacksTheSourcesAndLeavesOutWhatAMacAdds) {
  if (!kit::CanUnpack()) GTEST_SKIP() << "built without libarchive";
  const fs::path archive = root_ / "class" / GetParam().file;
  WriteArchive(archive, GetParam().format, kSubmission);
  ASSERT_TRUE(kit::IsArchive(archive));
  const fs::path into = root_ / "unpacked";
  EXPECT_EQ(kit::Unpack(archive, into), "");
  EXPECT_EQ(Read(into / "beadando" / "lista.cpp"), "#include \"lista.h\"\n");
  EXPECT_EQ(Read(into / "beadando" / "lista.h"), "struct List;\n");
  EXPECT_FALSE(fs::exists(into / "__MACOSX"));
  EXPECT_FALSE(fs::exists(into / "beadando" / ".DS_Store"));
}

// The capitals in Lista.TAR.GZ check that the ending is matched without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Formats, UnpackFormatTest,
    testing::Values(FormatCase{"Zip", "lista.zip", Format::kZip},
                    FormatCase{"TarGz", "Lista.TAR.GZ", Format::kTarGz},
                    FormatCase{"SevenZip", "lista.7z", Format::kSevenZip}),
    tests::CaseName());

struct RefusedCase {
  const char* name;
  Format format;
  std::vector<Entry> entries;
  // The cap on unpacked bytes, then on entries; {} leaves the defaults.
  kit::UnpackLimits limits;
  const char* said;
};

class UnpackRefusedTest : public UnpackTest,
                          public testing::WithParamInterface<RefusedCase> {};

TEST_P(UnpackRefusedTest, RefusesTheWholeArchiveAndWritesNothingOutside) {
  if (!kit::CanUnpack()) GTEST_SKIP() << "built without libarchive";
  // Every case uses this name, the tar.gz ones too, so the format has to be told from the contents
  // and not from the ending.
  const fs::path archive = root_ / "class" / "lista.zip";
  WriteArchive(archive, GetParam().format, GetParam().entries);
  // The target lies two folders down so that escapes land where the test can look: from
  // class/unpacked both ../outside.cpp and a/../../outside.cpp lead to class/outside.cpp.
  const fs::path into = root_ / "class" / "unpacked";
  const std::string said = kit::Unpack(archive, into, GetParam().limits);
  EXPECT_NE(said.find(GetParam().said), std::string::npos) << said;
  // The message opens with "a " and the archive's name, so the name stands at position 2.
  EXPECT_EQ(said.find("lista.zip"), 2U) << said;
  // Nothing of it is left, inside or beside.
  EXPECT_FALSE(fs::exists(into));
  EXPECT_FALSE(fs::exists(root_ / "class" / "outside.cpp"));
  EXPECT_FALSE(fs::exists(root_ / "outside.cpp"));
}

// A mebibyte of zero bytes shrinks to almost nothing in a zip, so TooBig passes only if the cap
// counts unpacked bytes.
const std::string kMiB(std::size_t{1} << 20, '\0');

// TooBig allows 3 << 19 = 1572864 bytes: one file of 1048576 fits, two make 2097152 and do not,
// and 1.5 MiB is written as 1 in the message. TooMany gives three empty files against a cap of
// two.
INSTANTIATE_TEST_SUITE_P(
    Entries, UnpackRefusedTest,
    testing::Values(RefusedCase{"UpAndOut",
                                Format::kZip,
                                {{"lista.cpp", "x", AE_IFREG, ""},
                                 {"../outside.cpp", "x", AE_IFREG, ""}},
                                {},
                                "a mappán kívülre mutat: ../outside.cpp"},
                    RefusedCase{"UpFromInside",
                                Format::kTarGz,
                                {{"a/../../outside.cpp", "x", AE_IFREG, ""}},
                                {},
                                "a mappán kívülre mutat"},
                    RefusedCase{"Absolute",
                                Format::kTarGz,
                                {{"/tmp/outside.cpp", "x", AE_IFREG, ""}},
                                {},
                                "a mappán kívülre mutat: /tmp/outside.cpp"},
                    RefusedCase{"SymbolicLink",
                                Format::kTarGz,
                                {{"lista.h", "", AE_IFLNK, "/etc/passwd"}},
                                {},
                                "hivatkozás (link): lista.h"},
                    RefusedCase{"HardLink",
                                Format::kTarGz,
                                {{"lista.h", "x", AE_IFREG, ""},
                                 {"masik.h", "", AE_IFREG, "lista.h"}},
                                {},
                                "hivatkozás (link): masik.h"},
                    RefusedCase{"TooBig",
                                Format::kZip,
                                {{"a.cpp", kMiB, AE_IFREG, ""},
                                 {"b.cpp", kMiB, AE_IFREG, ""}},
                                {std::uint64_t{3} << 19, 100},
                                "kibontva több mint 1 MiB"},
                    RefusedCase{"TooMany",
                                Format::kZip,
                                {{"a.cpp", "", AE_IFREG, ""},
                                 {"b.cpp", "", AE_IFREG, ""},
                                 {"c.cpp", "", AE_IFREG, ""}},
                                {std::uint64_t{1} << 20, 2},
                                "több mint 2 bejegyzést tart"}),
    tests::CaseName());

TEST_F(UnpackTest, ReadsTheNamesOfAZipWrittenInTheOemCodePage) {
  if (!kit::CanUnpack()) GTEST_SKIP() << "built without libarchive";
  const fs::path archive = root_ / "class" / "lista.zip";
  // The last argument stores the name in code page 852. The raw bytes are checked first, since a
  // name stored as UTF-8 would unpack right without any conversion being tried.
  WriteArchive(archive, Format::kZip,
               {{"Kőműves Péter/lista.cpp", "x", AE_IFREG, ""}}, true);
  // Stored as code page 852: "ő" is 0x8B there.
  EXPECT_NE(Read(archive).find("K\x8Bm\xFB"
                               "ves"),
            std::string::npos);
  const fs::path into = root_ / "unpacked";
  EXPECT_EQ(kit::Unpack(archive, into), "");
  EXPECT_EQ(Read(into / utf8::Path("Kőműves Péter") / "lista.cpp"), "x");
}

TEST_F(UnpackTest, SaysWhyAFileThatIsNoArchiveCannotBeUnpacked) {
  if (!kit::CanUnpack()) GTEST_SKIP() << "built without libarchive";
  const fs::path archive = root_ / "class" / "lista.zip";
  // The stream is a temporary, closed at the end of the statement, so the text is written out
  // before Unpack opens the file.
  std::ofstream(archive) << "not an archive\n";
  const std::string said = kit::Unpack(archive, root_ / "unpacked");
  EXPECT_TRUE(said.starts_with("a lista.zip nem bontható ki: ")) << said;
  EXPECT_FALSE(fs::exists(root_ / "unpacked"));
  EXPECT_FALSE(kit::IsArchive(root_ / "lista.cpp"));
  EXPECT_FALSE(kit::IsArchive(root_ / ".zip"));
}

}  // namespace
