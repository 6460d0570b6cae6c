// Moodle's "Download all submissions", unpacked: a folder that holds a
// folder for each student, "Kiss Anna_123456_assignsubmission_file_".

#ifndef LISTCHECK_GRADE_MOODLE_H_
#define LISTCHECK_GRADE_MOODLE_H_

#include <filesystem>
#include <string>
#include <vector>

namespace grade {

// The students' folders in `folder`, in order of name, where it is such a
// download: it holds folders alone, each named as Moodle names a
// submission's. Empty where it is not.
std::vector<std::string> MoodleSubmissionsIn(
    const std::filesystem::path& folder);

}  // namespace grade

#endif  // LISTCHECK_GRADE_MOODLE_H_
