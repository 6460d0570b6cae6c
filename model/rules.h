// The rules of the list type, one Hungarian sentence each, so that a
// report names the rule an implementation broke and every rule's wording
// lives in one place; and which rule a difference at a step breaks.

#ifndef LISTCHECK_MODEL_RULES_H_
#define LISTCHECK_MODEL_RULES_H_

#include <cstdint>
#include <string_view>

#include "model/list_model.h"
#include "model/program.h"

namespace model {

enum class Rule : std::uint8_t {
  kNone,  // not yet known
  kEmptyList,
  kIsEmpty,
  kLength,
  kReadCurrent,
  kReadWithoutCurrent,
  kIsFirst,
  kIsLast,
  kCursorQuestionOnEmpty,
  kTakeError,
  kFlagKept,
  kToFirst,
  kToFirstOnEmpty,
  kToLast,
  kToLastOnEmpty,
  kNext,
  kNextPastLast,
  kMovesKeepElements,
  kInspectionsKeepList,
  kInsertAfter,
  kInsertBefore,
  kInsertWithoutCurrent,
  kInsertCounts,
  kInsertCopiesText,
  kFirstHasNoPrevious,
  kBackLinks,
  kChainEnds,
  kCurrentInList,
  kFirstMatchesCount,
  kReturns,
  kOwnMemory,
};

// The sentence of `rule`.
std::string_view RuleSentence(Rule rule);

// What a link comparison found wrong (links.h).
enum class LinkFault : std::uint8_t {
  kFirstHasPrevious,
  kBackLink,
  kTooManyOrCycle,
  kElementCount,
  kText,   // a text that is not the model's
  kOrder,  // the model's texts, in another order
  kNoCurrent,
  kCurrentOutside,
  kCursorElsewhere,
  kErrorField,
  kCountField,
  kFirstAndCount,
};

// The rule that an answer other than the model's to `step` breaks, in the
// state `before` of the model.
Rule RuleOfAnswer(const ModelList& before, const Step& step);

// The rule that a flag other than the model's after `step` breaks.
Rule RuleOfFlag(const ModelList& before, const Step& step);

// The rule that `fault` in the links after `step` breaks.
Rule RuleOfLinks(const ModelList& before, const Step& step, LinkFault fault);

}  // namespace model

#endif  // LISTCHECK_MODEL_RULES_H_
