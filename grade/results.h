// A class too big for one machine: each machine grades a shard of the
// folders (--shard I/N) and keeps its results in a file (--results), and
// one merge (--merge) writes the table, JUnit, JSON, Markdown and the page
// of them all, as one run would have.

#ifndef LISTCHECK_GRADE_RESULTS_H_
#define LISTCHECK_GRADE_RESULTS_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "grade/grade.h"

namespace grade {

// The I-th of `count` parts of `folders` (from 1), in the order of their
// names, each folder in one part and the parts as large as can be; the
// same for the same folders on every machine.
std::vector<std::string> Shard(std::vector<std::string> folders,
                               std::size_t index, std::size_t count);

// Every field of `results`, a line each, in a file that ReadResults reads
// back as it was.
std::string ResultsFile(std::span<const FolderResult> results);

// The results a ResultsFile holds; none where the text is not one.
std::optional<std::vector<FolderResult>> ReadResults(std::string_view text);

}  // namespace grade

#endif  // LISTCHECK_GRADE_RESULTS_H_
