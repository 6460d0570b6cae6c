// The grades CSVs (formats.h): Moodle's offline grading worksheet and
// Canvas's gradebook import.

#include <string>
#include <string_view>

#include "grade/canvas.h"
#include "grade/formats.h"

namespace grade {
namespace {

// One quoted CSV field. A text a spreadsheet would take for a formula
// (=, +, -, @ first) starts with an apostrophe, which keeps it a text.
std::string Field(std::string_view text) {
  std::string out = "\"";
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) !=
                           std::string_view::npos) {
    out += '\'';
  }
  for (const char c : ValidUtf8(text, false)) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// The last part of a folder's path.
std::string_view BaseName(std::string_view folder) {
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) {
    folder.remove_suffix(1);
  }
  const std::size_t slash = folder.find_last_of("/\\");
  return slash == std::string_view::npos ? folder : folder.substr(slash + 1);
}

struct Participant {
  std::string_view name;
  std::string_view number;  // "" where the folder's name has none
};

// "Kiss Anna_123456_assignsubmission_file_": Moodle's name and number.
Participant ParticipantOf(std::string_view folder) {
  const std::string_view base = BaseName(folder);
  const std::size_t kind = base.rfind("_assignsubmission_");
  if (kind == std::string_view::npos) return {base, ""};
  const std::string_view before = base.substr(0, kind);
  const std::size_t underscore = before.rfind('_');
  if (underscore == std::string_view::npos) return {base, ""};
  const std::string_view number = before.substr(underscore + 1);
  if (number.empty() ||
      number.find_first_not_of("0123456789") != std::string_view::npos) {
    return {base, ""};
  }
  return {before.substr(0, underscore), number};
}

}  // namespace

std::string GradesCsv(std::span<const FolderResult> results,
                      const Weights& weights, std::string_view modified) {
  std::string out =
      "Identifier,Full name,Grade,Maximum Grade,Last modified (grade),"
      "Feedback comments\r\n";
  const std::string most = std::to_string(MostPoints(weights));
  for (const FolderResult& result : results) {
    const Participant participant = ParticipantOf(result.folder);
    const std::string identifier =
        participant.number.empty()
            ? std::string()
            : "Participant " + std::string(participant.number);
    const std::string feedback =
        AllHold(result) ? "Minden ellenőrzés teljesül." : WhyItFailed(result);
    out += Field(identifier) + "," + Field(participant.name) + "," +
           std::to_string(Points(result, weights)) + "," + most + "," +
           Field(modified) + "," + Field(feedback) + "\r\n";
  }
  return out;
}

std::string CanvasGradesCsv(std::span<const FolderResult> results,
                            const Weights& weights) {
  // Canvas takes the columns up to "Section" for the student's, the rest
  // for assignments; a row "Points Possible" gives their most.
  std::string out = "Student,ID,Section,listcheck\r\n\"Points Possible\",,," +
                    std::to_string(MostPoints(weights)) + "\r\n";
  for (const FolderResult& result : results) {
    const CanvasStudent student = CanvasStudentOf(BaseName(result.folder));
    out += Field(student.name) + "," + Field(student.id) + ",," +
           std::to_string(Points(result, weights)) + "\r\n";
  }
  return out;
}

}  // namespace grade
