// Canvas's "Download Submissions": no folder per student, but every
// student's files side by side, each named by Canvas
// "sortablename[_LATE]_USERID_FILEID_file.cpp" (or "anon_ID_…" where the
// grading is anonymous, and "…_USERID_text.html" for a text entry).

#ifndef LISTCHECK_GRADE_CANVAS_H_
#define LISTCHECK_GRADE_CANVAS_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace grade {

struct CanvasFile {
  std::string student;  // "kissanna_123456", the student's folder
  std::string name;     // "list.cpp", the file as the student named it
  std::string file_id;  // "" for a text entry
};

// What Canvas's name of a downloaded file says; nullopt where it is not
// one Canvas gives.
std::optional<CanvasFile> CanvasFileOf(std::string_view file_name);

struct CanvasStudent {
  std::string_view name;  // "kissanna"
  std::string_view id;    // "123456"; "" in an anonymous grading
};

// The student of a folder that CanvasFolders made, by its name (the last
// part of its path).
CanvasStudent CanvasStudentOf(std::string_view base);

// Where `download` is Canvas's (files only, each named by Canvas), copies
// each student's files into a folder of the student's own in `into`, so
// that nothing is written beside the download, and gives true; `why`
// says what could not be copied. Of two files of one name, the later
// upload is kept.
bool CanvasFolders(const std::filesystem::path& download,
                   const std::filesystem::path& into, std::string& why);

}  // namespace grade

#endif  // LISTCHECK_GRADE_CANVAS_H_
