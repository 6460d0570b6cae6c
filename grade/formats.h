// What a grading writes: the table a person reads (80 columns, Hungarian),
// JUnit XML for CI, and Gradescope's results.json.

#ifndef LISTCHECK_GRADE_FORMATS_H_
#define LISTCHECK_GRADE_FORMATS_H_

#include <span>
#include <string>
#include <string_view>

#include "grade/grade.h"

namespace grade {

// The table of the folders graded, with a line under it for each folder
// that failed, and the count.
std::string Table(std::span<const FolderResult> results);

// JUnit XML: a test suite per folder, a test case per check.
std::string JUnit(std::span<const FolderResult> results);

// Gradescope's results.json of one folder: one point per check.
std::string GradescopeJson(const FolderResult& result);

// `text` with what is not UTF-8 (and, for XML, the control characters
// XML 1.0 forbids) replaced by "?".
std::string ValidUtf8(std::string_view text, bool for_xml);

}  // namespace grade

#endif  // LISTCHECK_GRADE_FORMATS_H_
