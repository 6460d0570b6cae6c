#include "deep/links.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "model/articles.h"
#include "model/picture.h"

namespace deep {
namespace {

using Node = wire::RecordFields::Node;

// The first `bound` nodes of the chain, ending where a node comes again.
std::vector<const Node*> EachOnce(const wire::RecordFields& fields,
                                  std::size_t bound) {
  std::vector<const Node*> nodes;
  std::unordered_set<std::uintptr_t> seen;  // a long list is read in full
  for (const Node& node : fields.chain) {
    if (nodes.size() == bound || !seen.insert(node.address).second) break;
    nodes.push_back(&node);
  }
  return nodes;
}

// Where `address` is among `nodes`, or nothing.
std::optional<std::size_t> IndexOf(const std::vector<const Node*>& nodes,
                                   std::uintptr_t address) {
  const auto found = std::ranges::find(nodes, address, &Node::address);
  if (found == nodes.end()) return std::nullopt;
  return static_cast<std::size_t>(found - nodes.begin());
}

// The texts of `chain` and of the model, as multisets: the same texts in
// another order is kOrder, other texts kText.
model::LinkFault TextFault(const std::vector<Node>& chain,
                           std::vector<std::string> wanted) {
  std::vector<std::string> texts(chain.size());
  std::ranges::transform(chain, texts.begin(), [](const Node& node) {
    return std::string(node.value);
  });
  std::ranges::sort(texts);
  std::ranges::sort(wanted);
  return texts == wanted ? model::LinkFault::kOrder : model::LinkFault::kText;
}

// The texts and the cursor of a list whose last insertion had its place
// open: the new element may stand anywhere but is the current one, and the
// others keep the model's order. `chain` holds as many nodes as the model.
std::optional<LinkDifference> CompareOpenPlace(
    const wire::RecordFields& fields, const model::ModelList& expected) {
  const std::vector<Node>& chain = fields.chain;
  const std::size_t open = *expected.open_place;
  const std::string& added = expected.texts[open];
  if (fields.current == 0) {
    return LinkDifference{model::LinkFault::kNoCurrent,
                          "nincs aktuális elem, a modellben az új elem " +
                              model::ShortQuoted(added) + " az aktuális"};
  }
  const auto found = std::ranges::find(chain, fields.current, &Node::address);
  if (found == chain.end()) {
    return LinkDifference{model::LinkFault::kCurrentOutside,
                          "az aktuális elem nincs a listában"};
  }
  const auto current = static_cast<std::size_t>(found - chain.begin());
  for (std::size_t i = 0, other = 0; i < chain.size(); ++i) {
    const std::string_view text = chain[i].value;
    if (i != current && other == open) ++other;  // the new one is current
    const std::size_t wanted = i == current ? open : other++;
    const std::string& model_text = expected.texts[wanted];
    if (text == model_text) continue;
    const model::LinkFault fault = TextFault(chain, expected.texts);
    if (i == current) {
      return LinkDifference{
          fault == model::LinkFault::kOrder ? model::LinkFault::kCursorElsewhere
                                            : fault,
          "az aktuális elem " + model::ShortQuoted(text) +
              ", a modellben az új elem " + model::ShortQuoted(added)};
    }
    return LinkDifference{
        fault, model::Numbered(i + 1) + " elem " + model::ShortQuoted(text) +
                   ", a modellben " + model::ShortQuoted(model_text) +
                   " (az új elem helye szabad, a többié nem)"};
  }
  return std::nullopt;
}

// The texts and the cursor where the model knows every place.
// `chain` holds as many nodes as the model.
std::optional<LinkDifference> CompareInOrder(const wire::RecordFields& fields,
                                             const model::ModelList& expected) {
  const std::vector<Node>& chain = fields.chain;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (const std::string_view text = chain[i].value;
        text != expected.texts[i]) {
      return LinkDifference{TextFault(chain, expected.texts),
                            model::Numbered(i + 1) + " elem " +
                                model::ShortQuoted(text) + ", a modellben " +
                                model::ShortQuoted(expected.texts[i])};
    }
  }
  if (fields.current == 0) {
    if (expected.cursor) {
      return LinkDifference{model::LinkFault::kNoCurrent,
                            "nincs aktuális elem, a modellben a kurzor " +
                                model::Numbered(*expected.cursor + 1) +
                                " elemen áll"};
    }
  } else {
    const auto found = std::ranges::find(chain, fields.current, &Node::address);
    if (found == chain.end()) {
      return LinkDifference{model::LinkFault::kCurrentOutside,
                            "az aktuális elem nincs a listában"};
    }
    const auto index = static_cast<std::size_t>(found - chain.begin());
    if (expected.cursor != index) {
      return LinkDifference{
          model::LinkFault::kCursorElsewhere,
          "a kurzor " + model::Numbered(index + 1) +
              " elemen áll, a modellben " +
              (expected.cursor
                   ? model::Numbered(*expected.cursor + 1) + " elemen"
                   : std::string("nincs aktuális elem"))};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<LinkDifference> CompareWithModel(
    const wire::RecordFields& fields, const model::ModelList& expected) {
  const std::size_t size = expected.texts.size();
  const auto count = std::to_string(size);
  const std::vector<Node>& chain = fields.chain;
  if (!chain.empty() && chain.front().previous != 0) {
    return LinkDifference{model::LinkFault::kFirstHasPrevious,
                          "az első elem previous mezője nem üres"};
  }
  if (chain.size() > size) {
    const std::vector<const Node*> once = EachOnce(fields, size + 1);
    if (once.size() > size) {
      return LinkDifference{
          model::LinkFault::kTooManyOrCycle,
          "a next mezők mentén több mint " + count + " elem van"};
    }
    // The node after the last one seen is one seen before: the last one's
    // next leads back to it.
    const std::size_t back =
        IndexOf(once, chain[once.size()].address).value_or(0);
    return LinkDifference{
        model::LinkFault::kTooManyOrCycle,
        model::Numbered(once.size()) + " elem next mezője " +
            (back + 1 == once.size()
                 ? std::string("önmagára mutat")
                 : model::Numbered(back + 1) + " elemre mutat vissza") +
            " (kör)"};
  }
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    if (chain[i + 1].previous != chain[i].address) {
      return LinkDifference{model::LinkFault::kBackLink,
                            model::Numbered(i + 1) +
                                " elem után: next.previous nem maga az elem"};
    }
  }
  if (chain.size() != size) {
    return LinkDifference{model::LinkFault::kElementCount,
                          "a next mezők mentén " +
                              std::to_string(chain.size()) +
                              " elem van, a modellben " + count};
  }
  std::optional<LinkDifference> placed =
      expected.open_place ? CompareOpenPlace(fields, expected)
                          : CompareInOrder(fields, expected);
  if (placed) return placed;
  if (fields.error && *fields.error != expected.error) {
    return LinkDifference{model::LinkFault::kErrorField,
                          std::string("az error mező (a hibajelző) ") +
                              (*fields.error ? "igaz" : "hamis") +
                              ", a modellben " +
                              (expected.error ? "igaz" : "hamis")};
  }
  if (fields.count && *fields.count != expected.count) {
    return LinkDifference{model::LinkFault::kCountField,
                          "a count mező (az elemszám) " + fields.count_text +
                              ", a modellben " +
                              std::to_string(expected.count)};
  }
  if (chain.empty() != (expected.count == 0)) {
    return LinkDifference{model::LinkFault::kFirstAndCount,
                          "a first mező és az elemek száma nem egyezik"};
  }
  return std::nullopt;
}

std::vector<std::string> DrawnFields(const wire::RecordFields& fields,
                                     long long count, bool error,
                                     std::size_t bound) {
  const std::vector<const Node*> nodes = EachOnce(fields, bound);
  const auto place = [&nodes](std::uintptr_t address) -> std::string {
    if (address == 0) return "üres";
    const auto index = IndexOf(nodes, address);
    if (!index) return "a láncon kívüli elem";
    return model::Numbered(*index + 1);
  };
  std::vector<std::string> lines;
  if (nodes.empty()) lines.emplace_back(model::kEmptyPicture);
  model::Elision elision{nodes.size()};
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i]->address == fields.current) elision.cursor = i;
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Node& node = *nodes[i];
    const std::uintptr_t previous = i == 0 ? 0 : nodes[i - 1]->address;
    if (!elision.Draws(i, node.previous != previous, lines)) continue;
    std::string line =
        model::ElementLine(i, node.value, node.address == fields.current);
    if (node.previous != previous) {
      line += "  previous: " + place(node.previous);
    }
    if (node.next != 0 && i + 1 == nodes.size()) {
      line += node.next == node.address ? "  next: önmaga (kör)"
              : IndexOf(nodes, node.next)
                  ? "  next: " + place(node.next) + " (kör)"
                  : "  next: …";
    }
    lines.push_back(std::move(line));
  }
  elision.End(lines);
  if (fields.current == 0) {
    if (!nodes.empty()) lines.emplace_back(model::kNoCurrentPicture);
  } else if (!IndexOf(nodes, fields.current)) {
    lines.emplace_back("> a current a láncon kívüli elem");
  }
  lines.push_back(model::StateLine(count, error));
  return lines;
}

model::Sketch SketchOfFields(const wire::RecordFields& fields, long long count,
                             bool error, std::size_t bound) {
  const std::vector<const Node*> nodes = EachOnce(fields, bound);
  const auto place = [&nodes](std::uintptr_t address) -> long long {
    if (address == 0) return model::kLinkEmpty;
    const auto index = IndexOf(nodes, address);
    return index ? static_cast<long long>(*index) : model::kLinkOutside;
  };
  model::Sketch sketch;
  sketch.length = nodes.size();
  sketch.current = place(fields.current);
  sketch.count = count;
  sketch.error = error;
  model::Elision elision{nodes.size()};
  if (sketch.current >= 0) {
    elision.cursor = static_cast<std::size_t>(sketch.current);
  }
  std::vector<std::string> gaps;  // the text picture's lines, not drawn here
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Node& node = *nodes[i];
    const std::uintptr_t previous = i == 0 ? 0 : nodes[i - 1]->address;
    if (!elision.Draws(i, node.previous != previous, gaps)) continue;
    long long next = place(node.next);
    // What the last node read leads to, if not one of them, was not read.
    if (next == model::kLinkOutside) next = model::kLinkFurther;
    sketch.elements.push_back({i, node.value, next, place(node.previous)});
  }
  return sketch;
}

void FieldsOfModel(const model::ModelList& expected, bool error_field,
                   bool count_field, wire::RecordFields& fields) {
  // Nodes numbered from 1 in list order; 0 is none.
  const std::size_t size = expected.texts.size();
  fields.chain.resize(size);
  for (std::size_t i = 0; i < size; ++i) {
    wire::RecordFields::Node& node = fields.chain[i];
    node.address = i + 1;
    node.next = i + 1 < size ? i + 2 : 0;
    node.previous = i;
    node.value.assign(expected.texts[i]);
  }
  fields.current = expected.cursor ? *expected.cursor + 1 : 0;
  fields.error.reset();
  fields.count.reset();
  if (error_field) fields.error = expected.error;
  if (count_field) fields.count = expected.count;
}

}  // namespace deep
