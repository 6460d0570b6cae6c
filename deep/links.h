// Compares a list that has the record fields of the data model (first,
// current, and next, previous and value in its nodes) with the reference
// model: every link invariant, the elements' texts, the cursor, and the
// error flag and the count where the list has those fields too.

#ifndef LISTCHECK_DEEP_LINKS_H_
#define LISTCHECK_DEEP_LINKS_H_

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/list_model.h"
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

// Gives what differs first, or nothing.
template <HasDataModelFields List>
std::optional<std::string> CompareWithModel(const List& list,
                                            const model::ModelList& expected) {
  using Node = std::remove_cvref_t<decltype(*list.first)>;
  const auto count = std::to_string(expected.texts.size());
  if (list.first != nullptr && list.first->previous != nullptr) {
    return std::string("az első elem previous mezője nem üres");
  }
  std::vector<const Node*> nodes;
  for (const Node* node = list.first; node != nullptr; node = node->next) {
    if (nodes.size() > expected.texts.size()) {
      return "a next mezők mentén több mint " + count + " elem van (vagy kör)";
    }
    if (node->next != nullptr && node->next->previous != node) {
      return "a(z) " + std::to_string(nodes.size() + 1) +
             ". elem után: next.previous nem maga az elem";
    }
    nodes.push_back(node);
  }
  if (nodes.size() != expected.texts.size()) {
    return "a next mezők mentén " + std::to_string(nodes.size()) +
           " elem van, a modellben " + count;
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::string text = undertest::BytesOf(nodes[i]->value);
    if (text != expected.texts[i]) {
      return "a(z) " + std::to_string(i + 1) + ". elem " + model::Quoted(text) +
             ", a modellben " + model::Quoted(expected.texts[i]);
    }
  }
  if (list.current == nullptr) {
    if (expected.cursor) {
      return "nincs aktuális elem, a modellben a kurzor a(z) " +
             std::to_string(*expected.cursor + 1) + ". elemen áll";
    }
  } else {
    const auto found = std::find(nodes.begin(), nodes.end(), list.current);
    if (found == nodes.end())
      return std::string("az aktuális elem nincs a listában");
    const auto index = static_cast<std::size_t>(found - nodes.begin());
    if (expected.cursor != index) {
      return "a kurzor a(z) " + std::to_string(index + 1) +
             ". elemen áll, a modellben " +
             (expected.cursor
                  ? "a(z) " + std::to_string(*expected.cursor + 1) + ". elemen"
                  : std::string("nincs aktuális elem"));
    }
  }
  if constexpr (HasErrorField<List>) {
    if (static_cast<bool>(list.error) != expected.error) {
      return std::string("az error mező ") + (list.error ? "igaz" : "hamis") +
             ", a modellben " + (expected.error ? "igaz" : "hamis");
    }
  }
  if constexpr (HasCountField<List>) {
    if (static_cast<int>(list.count) != expected.count) {
      return "a count mező " + std::to_string(list.count) + ", a modellben " +
             std::to_string(expected.count);
    }
  }
  if ((list.first == nullptr) != (expected.texts.empty())) {
    return std::string("a first mező és az elemek száma nem egyezik");
  }
  return std::nullopt;
}

}  // namespace deep

#endif  // LISTCHECK_DEEP_LINKS_H_
