// The grading of one folder: the server of the deep check built against
// the list type in it, and the judge run with it, which decides the four
// axioms (the bench's own sequences) and the deep check and writes them to
// a file of its own. A folder that does not build, crashes or hangs is a
// result like any other.

#ifndef LISTCHECK_GRADE_GRADE_H_
#define LISTCHECK_GRADE_GRADE_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "kit/build.h"

namespace grade {

// How a class is graded: the kit and its settings for every folder, the
// work folder the builds go in, the list type's memory in each run, and the
// judge that runs each folder's server.
struct Grading {
  kit::Kit kit;
  std::string work;  // one tree below it a job
  std::size_t memory_mib = 2048;
  // listcheck-deep: the installed one or the one the parts' build made;
  // "" where each folder's build makes its own.
  std::string judge;
};

enum class Verdict { kNotRun, kHolds, kFails, kUnfinished };

// The reason of a folder that holds no file: nothing was handed in.
inline constexpr std::string_view kNoSubmission = "nincs beadás";

// How the deep check came out.
enum class Deep { kNotRun, kAgrees, kDiffers, kCrashed, kHung, kFailedToRun };

inline constexpr std::array<int, 4> kAxioms = {1, 2, 3, 5};

struct FolderResult {
  std::string folder;  // as given
  bool built = false;
  bool timed_out = false;             // the folder's time ran out
  std::string build_log;              // its end, when the build failed
  std::string build_reason;           // why, from the whole log (BuildReason)
  std::array<Verdict, 4> verdicts{};  // by kAxioms
  std::string bench_report;           // the four lines, as the bench has them
  std::string unfinished;             // the line of a check not finished
  Deep deep = Deep::kNotRun;
  std::string deep_fault;     // its first fault in one line, at its step
  std::string deep_rule;      // kDiffers: the first rule broken
  std::string deep_checked;   // kAgrees: what the agreeing run checked
  std::string deep_program;   // its shrunk program, as the report lists it
  std::string deep_answers;   // a digest of every answer of the run
  std::string deep_sketches;  // the list at its step (model::SketchLines)
  std::string deep_report;    // the deep check's report
  double seconds = 0;
};

// Builds and runs both programs for the list type in `folder`, the build
// in the tree `tree` below the kit's work folder, all within `timeout_ms`.
// The folders that one job grades take its tree one after another: CMake
// tests the compiler in a tree's first configure only, and the build makes
// anew whatever depends on the folder, as after a change to a user's own
// list type.
FolderResult GradeFolder(const Grading& grading, const std::string& folder,
                         std::size_t tree, int timeout_ms);

// The four verdicts, the line of a check that did not finish, and the deep
// check's outcome with its first rule, read off the judge's result file
// (listcheck-deep --result) and its exit status.
void ReadResult(const std::string& file, int status, FolderResult& result);

// True when every check held: built, four verdicts "Igaz", the deep check
// agreeing.
bool AllHold(const FolderResult& result);

}  // namespace grade

#endif  // LISTCHECK_GRADE_GRADE_H_
