// Compares a list that has the record fields of the data model (first,
// current, and next, previous and value in its nodes) with the reference
// model: every link invariant, the elements' texts, the cursor, and the
// error flag and the count where the list has those fields too. Draws such
// a list as it is, every broken link where it breaks.

#ifndef LISTCHECK_DEEP_LINKS_H_
#define LISTCHECK_DEEP_LINKS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/list_model.h"
#include "model/rules.h"
#include "undertest/element_texts.h"

namespace deep {

template <typename List>
concept HasDataModelFields = requires(const List& list) {
  list.first == nullptr;
  list.current == nullptr;
  list.first->next == nullptr;
  list.first->previous == nullptr;
  undertest::BytesOf(list.first->value);
};

template <typename List>
concept HasErrorField = requires(const List& list) {
  { list.error } -> std::convertible_to<bool>;
};

template <typename List>
concept HasCountField = requires(const List& list) {
  { list.count } -> std::convertible_to<int>;
};

struct LinkDifference {
  model::LinkFault fault;
  std::string words;
};

// A list's record fields as read at one moment, so that what compares and
// draws them is compiled once, not for every list type. Nodes are known by
// their addresses alone.
struct RecordFields {
  struct Node {
    const void* address = nullptr;
    const void* next = nullptr;
    const void* previous = nullptr;
    std::string_view value;  // the node's own text, read where it lies
  };
  const void* current = nullptr;
  // From first along next, at most the bound it was read with; a node met
  // again (a cycle) is read again.
  std::vector<Node> chain;
  std::optional<bool> error;  // where the list has an error field
  std::optional<int> count;   // where it has a count field: as compared
  std::string count_text;     // and as its own type prints
};

// Reads the fields of `list`, at most `bound` nodes of them. What it gives
// is valid until the list changes.
template <HasDataModelFields List>
RecordFields ReadFields(const List& list, std::size_t bound) {
  using Node = std::remove_cvref_t<decltype(*list.first)>;
  RecordFields fields;
  fields.chain.reserve(bound);
  fields.current = list.current;
  for (const Node* node = list.first;
       node != nullptr && fields.chain.size() < bound; node = node->next) {
    fields.chain.push_back(
        {node, node->next, node->previous, undertest::BytesOf(node->value)});
  }
  if constexpr (HasErrorField<List>) {
    fields.error = static_cast<bool>(list.error);
  }
  if constexpr (HasCountField<List>) {
    fields.count = static_cast<int>(list.count);
    fields.count_text = std::to_string(list.count);
  }
  return fields;
}

// Gives what differs first, or nothing. `fields` read with a bound of at
// least one node more than the model has.
std::optional<LinkDifference> CompareWithModel(
    const RecordFields& fields, const model::ModelList& expected);

// The list as its fields are, drawn as DrawnModel draws the model, with
// `count` and `error` as the list type gives them; at most `bound` nodes.
std::vector<std::string> DrawnFields(const RecordFields& fields,
                                     long long count, bool error,
                                     std::size_t bound);

template <HasDataModelFields List>
std::optional<LinkDifference> CompareWithModel(
    const List& list, const model::ModelList& expected) {
  return CompareWithModel(ReadFields(list, expected.texts.size() + 1),
                          expected);
}

template <HasDataModelFields List>
std::vector<std::string> DrawnFields(const List& list, long long count,
                                     bool error, std::size_t bound) {
  return DrawnFields(ReadFields(list, bound), count, error, bound);
}

}  // namespace deep

#endif  // LISTCHECK_DEEP_LINKS_H_
