// What changed since an earlier grading (--previous): that run's
// Gradescope JSON (--json), a file for one folder or a folder of them,
// says of each folder whether all its checks held, and this run's results
// are set beside it: fixed, newly broken, unchanged, or new.

#ifndef LISTCHECK_GRADE_PREVIOUS_H_
#define LISTCHECK_GRADE_PREVIOUS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grade/grade.h"

namespace grade {

// The name a folder's file has in a folder of JSON files, after its
// number: "N-NAME.json".
std::string JsonName(const std::string& folder);

// Whether every check of a Gradescope results.json held ("status":
// "passed" in each test); none where it holds no test.
std::optional<bool> AllPassed(std::string_view json);

// An earlier run: each folder's JsonName and whether all its checks held;
// a single file's folder has the name "".
struct Previous {
  std::vector<std::pair<std::string, bool>> folders;
};

// Reads `path`, a results.json or a folder of N-NAME.json files; none,
// with the reason in Hungarian in `error`, where it cannot.
std::optional<Previous> ReadPrevious(const std::string& path,
                                     std::string& error);

// This run's folders by what changed since `previous`, each as given.
struct Changes {
  std::vector<std::string> fixed;
  std::vector<std::string> broken;
  std::vector<std::string> unchanged;
  std::vector<std::string> added;  // not in the earlier run
};
Changes ChangesSince(const Previous& previous,
                     std::span<const FolderResult> results);

// The table's lines: the counts, then the folders fixed and broken, in
// lines of 80 columns; "" for a run without --previous.
std::string ChangeLines(const Changes& changes);

}  // namespace grade

#endif  // LISTCHECK_GRADE_PREVIOUS_H_
