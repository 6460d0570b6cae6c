// What a grading writes: the table a person reads (80 columns, Hungarian),
// JUnit XML and Markdown for CI, Gradescope's results.json, and the
// teacher's page.

#ifndef LISTCHECK_GRADE_FORMATS_H_
#define LISTCHECK_GRADE_FORMATS_H_

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "grade/grade.h"
#include "grade/previous.h"

namespace grade {

// The table of the folders graded, with a line under it for each folder
// that failed, and the count.
std::string Table(std::span<const FolderResult> results);

// JUnit XML: a test suite per folder, a test case per check.
std::string JUnit(std::span<const FolderResult> results);

// The points of each check in Gradescope's JSON: the build, the four
// axioms, the deep check.
struct Weights {
  std::array<int, 6> points = {1, 1, 1, 1, 1, 1};
};

// The points a folder's checks earned, and the most there are.
int Points(const FolderResult& result, const Weights& weights);
int MostPoints(const Weights& weights);

// Gradescope's results.json of one folder.
std::string GradescopeJson(const FolderResult& result,
                           const Weights& weights = {});

// One static page for the teacher: the table, each folder's reports, and
// the folders grouped by the shrunk program of their first fault, so that
// a class's common mistake shows as one row with its count. No script.
// With `changes`, under the counts, what changed since an earlier run.
std::string Html(std::span<const FolderResult> results,
                 const Changes* changes = nullptr);

// The grades as a course system takes them back, one CSV row a folder
// (RFC 4180, UTF-8): the columns of Moodle's offline grading worksheet,
// "Identifier" ("Participant N", N read off a folder Moodle named
// "Name_N_assignsubmission_…"), "Full name", "Grade", "Maximum Grade",
// "Last modified (grade)" (`modified`, the run's time) and "Feedback
// comments" (why it failed). A folder without such a number gets its
// row with the identifier empty.
std::string GradesCsv(std::span<const FolderResult> results,
                      const Weights& weights, std::string_view modified);

// The grades in the columns of Canvas's gradebook import: "Student",
// "ID" (Canvas's user id, read off the folder a student's files of
// Canvas's download were put in: "kissanna_123456"), "Section" (empty) and
// "listcheck", the points, which Canvas's import lets the teacher match
// with the assignment. A folder without an id gets its row with it empty.
std::string CanvasGradesCsv(std::span<const FolderResult> results,
                            const Weights& weights);

// Markdown for a CI job's page (GitHub's step summary, GitLab's job log):
// the count, the table, and for each folder that failed why, with the
// deep check's report or the build's end as it is on a terminal.
std::string Markdown(std::span<const FolderResult> results);

// `text` with what is not UTF-8 (and, for XML, the control characters
// XML 1.0 forbids) replaced by "?".
std::string ValidUtf8(std::string_view text, bool for_xml);

// `text` for XML and HTML: as ValidUtf8 leaves it, with the characters of
// markup (& < > ") as entities.
std::string Escaped(std::string_view text);

// What the note of a folder that failed says: why it was not built, the
// step of the deep check's crash or hang, the axioms' check that did not
// finish, or the rule broken.
std::string WhyItFailed(const FolderResult& result);

// `text` as the table's notes are: in lines of at most 80 columns, broken
// at spaces, the lines after the first indented by two.
std::string NoteLines(std::string_view text);

// The folders' names as the table shows them: without a prefix and a
// suffix that all of them share, cut at a separator (Moodle's
// "_assignsubmission_file_"), and with no control character.
std::vector<std::string> ShownNames(std::span<const FolderResult> results);

// Why a build failed, from its log: the first line of the compiler or
// the linker that names an error (never a warning), else the sentence of
// CMake's error message, else the log's last line; without a carriage
// return.
std::string BuildReason(std::string_view log);

// The reason of a folder that was not built: the one its grading found in
// the whole log, else the one its kept end shows.
std::string WhyNotBuilt(const FolderResult& result);

// One line of `text` for a terminal: what is not UTF-8 and every control
// character (C0, DEL and C1, line ends too) replaced by "?", so that what a
// submission named or printed never moves the cursor or clears a screen.
std::string Printable(std::string_view text);

}  // namespace grade

#endif  // LISTCHECK_GRADE_FORMATS_H_
