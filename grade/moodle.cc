/*
 * Walks the folder one level deep and gives up at the first entry that doesn't fit, so the result
 * is all or nothing.
 */
#include "grade/moodle.h"

#include <algorithm>
#include <string_view>

#include "utf8/paths.h"

namespace grade {

std::vector<std::string> MoodleSubmissionsIn(
    const std::filesystem::path& folder) {
  std::vector<std::string> submissions;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end;
       !error && entry != end; entry.increment(error)) {
    const std::string name = utf8::Text(entry->path().filename());
    // A Mac's bookkeeping is no one's submission.
    if (name == ".DS_Store" || name == "__MACOSX") continue;
    if (!entry->is_directory(error) ||
        name.find("_assignsubmission_") == std::string::npos) {
      return {};
    }
    submissions.push_back(utf8::Text(entry->path()));
  }
  // A failed open or step also ends the loop; without this, a partial list could pass as complete.
  if (error) return {};
  // Directory iteration has no specified order.
  std::ranges::sort(submissions);
  return submissions;
}

}  // namespace grade
