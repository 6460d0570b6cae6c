// Compares a list that has the record fields of the data model (first,
// current, and next, previous and value in its nodes) with the reference
// model: every link invariant, the elements' texts, the cursor, and the
// error flag and the count where the list has those fields too. Draws such
// a list as it is, every broken link where it breaks.

#ifndef LISTCHECK_DEEP_LINKS_H_
#define LISTCHECK_DEEP_LINKS_H_

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/list_model.h"
#include "model/picture.h"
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

// The nodes from first along next, at most `bound` of them; with
// `each_once`, a cycle ends the walk where it closes (a search per node,
// so only for a report).
template <HasDataModelFields List>
auto Chain(const List& list, std::size_t bound, bool each_once) {
  using Node = std::remove_cvref_t<decltype(*list.first)>;
  std::vector<const Node*> nodes;
  for (const Node* node = list.first; node != nullptr && nodes.size() < bound;
       node = node->next) {
    if (each_once && std::ranges::find(nodes, node) != nodes.end()) break;
    nodes.push_back(node);
  }
  return nodes;
}

// Gives what differs first, or nothing.
template <HasDataModelFields List>
std::optional<LinkDifference> CompareWithModel(
    const List& list, const model::ModelList& expected) {
  const std::size_t size = expected.texts.size();
  const auto count = std::to_string(size);
  if (list.first != nullptr && list.first->previous != nullptr) {
    return LinkDifference{model::LinkFault::kFirstHasPrevious,
                          "az első elem previous mezője nem üres"};
  }
  const auto nodes = Chain(list, size + 1, false);
  if (nodes.size() > size) {
    const bool cycle = Chain(list, size + 1, true).size() <= size;
    return LinkDifference{
        model::LinkFault::kTooManyOrCycle,
        cycle ? "a next mezők köre visszavezet egy korábbi elemre"
              : "a next mezők mentén több mint " + count + " elem van"};
  }
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    if (nodes[i]->next->previous != nodes[i]) {
      return LinkDifference{model::LinkFault::kBackLink,
                            "a(z) " + std::to_string(i + 1) +
                                ". elem után: next.previous nem maga az elem"};
    }
  }
  if (nodes.size() != size) {
    return LinkDifference{model::LinkFault::kElementCount,
                          "a next mezők mentén " +
                              std::to_string(nodes.size()) +
                              " elem van, a modellben " + count};
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (const std::string text = undertest::BytesOf(nodes[i]->value);
        text != expected.texts[i]) {
      // The model's texts in another order, or other texts.
      std::vector<std::string> texts(nodes.size());
      std::ranges::transform(nodes, texts.begin(), [](const auto* node) {
        return undertest::BytesOf(node->value);
      });
      std::vector<std::string> wanted = expected.texts;
      std::ranges::sort(texts);
      std::ranges::sort(wanted);
      return LinkDifference{
          texts == wanted ? model::LinkFault::kOrder : model::LinkFault::kText,
          "a(z) " + std::to_string(i + 1) + ". elem " +
              model::ShortQuoted(text) + ", a modellben " +
              model::ShortQuoted(expected.texts[i])};
    }
  }
  if (list.current == nullptr) {
    if (expected.cursor) {
      return LinkDifference{model::LinkFault::kNoCurrent,
                            "nincs aktuális elem, a modellben a kurzor a(z) " +
                                std::to_string(*expected.cursor + 1) +
                                ". elemen áll"};
    }
  } else {
    const auto found = std::ranges::find(nodes, list.current);
    if (found == nodes.end()) {
      return LinkDifference{model::LinkFault::kCurrentOutside,
                            "az aktuális elem nincs a listában"};
    }
    const auto index = static_cast<std::size_t>(found - nodes.begin());
    if (expected.cursor != index) {
      return LinkDifference{
          model::LinkFault::kCursorElsewhere,
          "a kurzor a(z) " + std::to_string(index + 1) +
              ". elemen áll, a modellben " +
              (expected.cursor
                   ? "a(z) " + std::to_string(*expected.cursor + 1) + ". elemen"
                   : std::string("nincs aktuális elem"))};
    }
  }
  if constexpr (HasErrorField<List>) {
    if (static_cast<bool>(list.error) != expected.error) {
      return LinkDifference{
          model::LinkFault::kErrorField,
          std::string("az error mező ") + (list.error ? "igaz" : "hamis") +
              ", a modellben " + (expected.error ? "igaz" : "hamis")};
    }
  }
  if constexpr (HasCountField<List>) {
    if (static_cast<int>(list.count) != expected.count) {
      return LinkDifference{model::LinkFault::kCountField,
                            "a count mező " + std::to_string(list.count) +
                                ", a modellben " +
                                std::to_string(expected.count)};
    }
  }
  if ((list.first == nullptr) != (expected.count == 0)) {
    return LinkDifference{model::LinkFault::kFirstAndCount,
                          "a first mező és az elemek száma nem egyezik"};
  }
  return std::nullopt;
}

// The list as its fields are, drawn as DrawnModel draws the model, with
// `count` and `error` as the list type gives them; at most `bound` nodes.
template <HasDataModelFields List>
std::vector<std::string> DrawnFields(const List& list, long long count,
                                     bool error, std::size_t bound) {
  const auto nodes = Chain(list, bound, true);
  const auto place = [&nodes](const auto* node) -> std::string {
    if (node == nullptr) return "üres";
    const auto found = std::ranges::find(nodes, node);
    if (found == nodes.end()) return "a láncon kívüli elem";
    return "a(z) " + std::to_string(found - nodes.begin() + 1) + ".";
  };
  std::vector<std::string> lines;
  if (nodes.empty()) lines.emplace_back(model::kEmptyPicture);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    std::string line = model::ElementLine(
        i, undertest::BytesOf(nodes[i]->value), nodes[i] == list.current);
    const auto* previous = i == 0 ? nullptr : nodes[i - 1];
    if (nodes[i]->previous != previous) {
      line += "  previous: " + place(nodes[i]->previous);
    }
    const auto* next = nodes[i]->next;
    if (next != nullptr && i + 1 == nodes.size()) {
      const bool seen = std::ranges::find(nodes, next) != nodes.end();
      line += seen ? "  next: " + place(next) + " (kör)" : "  next: …";
    }
    lines.push_back(std::move(line));
  }
  if (list.current == nullptr) {
    if (!nodes.empty()) lines.emplace_back(model::kNoCurrentPicture);
  } else if (std::ranges::find(nodes, list.current) == nodes.end()) {
    lines.emplace_back("> a current a láncon kívüli elem");
  }
  lines.push_back(model::StateLine(count, error));
  return lines;
}

}  // namespace deep

#endif  // LISTCHECK_DEEP_LINKS_H_
