// Compares a list's record fields as the server read them (first, current,
// and next, previous and value in its nodes) with the reference model:
// every link invariant, the elements' texts, the cursor, and the error flag
// and the count where the list has those fields too. Draws such a list as
// it is, every broken link where it breaks.

#ifndef LISTCHECK_DEEP_LINKS_H_
#define LISTCHECK_DEEP_LINKS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/list_model.h"
#include "model/rules.h"
#include "model/sketch.h"
#include "wire/fields.h"

namespace deep {

struct LinkDifference {
  model::LinkFault fault;
  std::string words;
};

// Gives what differs first, or nothing. `fields` read with a bound of at
// least one node more than the model has.
std::optional<LinkDifference> CompareWithModel(
    const wire::RecordFields& fields, const model::ModelList& expected);

// The list as its fields are, drawn as DrawnModel draws the model, with
// `count` and `error` as the list type gives them; at most `bound` nodes.
std::vector<std::string> DrawnFields(const wire::RecordFields& fields,
                                     long long count, bool error,
                                     std::size_t bound);

// The same list as the page draws it (untitled).
model::Sketch SketchOfFields(const wire::RecordFields& fields, long long count,
                             bool error, std::size_t bound);

// Makes `fields` those of a list that agrees with `expected`, as the server
// would read them: error and count fields only where the list type has
// them. Into a caller's record, whose room the digest of every step reuses.
void FieldsOfModel(const model::ModelList& expected, bool error_field,
                   bool count_field, wire::RecordFields& fields);

}  // namespace deep

#endif  // LISTCHECK_DEEP_LINKS_H_
