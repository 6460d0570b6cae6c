#include "model/rules.h"

#include <array>
#include <utility>

namespace model {
namespace {

struct RuleRow {
  Rule rule;
  // cppcheck-suppress unusedStructMember ; read through the table
  std::string_view sentence;
};

constexpr std::array kRules = {
    RuleRow{Rule::kNone, ""},
    RuleRow{Rule::kEmptyList,
            "Az EmptyList üres lista: nincs eleme, nincs aktuális eleme, a "
            "count 0, és a hibajelző törölve van; az értékadása a "
            "hibajelzőt is törli."},
    RuleRow{Rule::kIsEmpty,
            "Az IsEmpty akkor és csak akkor igaz, ha a listának nincs eleme "
            "(a first üres)."},
    RuleRow{Rule::kLength,
            "A Length a count értéke: az utolsó EmptyList óta beszúrt elemek "
            "száma."},
    RuleRow{Rule::kReadCurrent,
            "A ReadCurrent az aktuális elem szövegét adja, és nem változtat "
            "a hibajelzőn."},
    RuleRow{Rule::kReadWithoutCurrent,
            "A ReadCurrent aktuális elem nélkül beállítja a hibajelzőt, és a "
            "hívó szövegét változatlanul hagyja."},
    RuleRow{Rule::kIsFirst,
            "Az IsFirst akkor igaz, ha az aktuális elem az első (a previous "
            "mezője üres)."},
    RuleRow{Rule::kIsLast,
            "Az IsLast akkor igaz, ha az aktuális elem az utolsó (a next "
            "mezője üres)."},
    RuleRow{Rule::kCursorQuestionOnEmpty,
            "Az IsFirst és az IsLast üres listán hamisat ad, és beállítja a "
            "hibajelzőt."},
    RuleRow{Rule::kTakeError,
            "A TakeError a hibajelző addigi értékét adja, és törli a "
            "hibajelzőt."},
    RuleRow{Rule::kFlagKept,
            "A sikeres műveletek nem változtatnak a hibajelzőn: csak a "
            "TakeError és az EmptyList törli, és beállítva marad, amíg "
            "egyikük nem jön."},
    RuleRow{Rule::kToFirst, "A ToFirst után az első elem az aktuális."},
    RuleRow{Rule::kToFirstOnEmpty,
            "A ToFirst üres listán beállítja a hibajelzőt (és nincs "
            "aktuális elem)."},
    RuleRow{Rule::kToLast, "A ToLast után az utolsó elem az aktuális."},
    RuleRow{Rule::kToLastOnEmpty,
            "A ToLast üres listán beállítja a hibajelzőt, és a kurzort nem "
            "mozdítja."},
    RuleRow{Rule::kNext,
            "A Next a következő elemre lép: az aktuális elem next mezője "
            "lesz az aktuális."},
    RuleRow{Rule::kNextPastLast,
            "A Next az utolsó elemről, vagy ha nincs aktuális elem, "
            "beállítja a hibajelzőt, és utána nincs aktuális elem."},
    RuleRow{Rule::kMovesKeepElements,
            "A ToFirst, a ToLast és a Next csak a kurzort mozdítja: az "
            "elemeken, a láncoláson és a count értékén nem változtat."},
    RuleRow{Rule::kInspectionsKeepList,
            "A lekérdezések (IsEmpty, Length, ReadCurrent, IsFirst, IsLast, "
            "TakeError) nem mozdítják a kurzort, és nem változtatják az "
            "elemeket és a count értékét."},
    RuleRow{Rule::kInsertAfter,
            "Az InsertAfter az új elemet közvetlenül az aktuális elem után "
            "szúrja be (üres listába egyetlen elemként), és az új elem lesz "
            "az aktuális."},
    RuleRow{Rule::kInsertBefore,
            "Az InsertBefore az új elemet közvetlenül az aktuális elem elé "
            "szúrja be (az első elé szúrva ő lesz az első, üres listába "
            "egyetlen elemként), és az új elem lesz az aktuális."},
    RuleRow{Rule::kInsertWithoutCurrent,
            "Ha a listának van eleme, de nincs aktuális eleme, a beszúrás "
            "helyét a lista-típus választja, de az új elem lesz az aktuális, "
            "a többi elem sorrendje megmarad, és a láncolás ép marad."},
    RuleRow{Rule::kInsertCounts,
            "Minden beszúrás eggyel növeli a count értékét."},
    RuleRow{Rule::kInsertCopiesText,
            "A beszúrt elem a szöveg másolatát tartja, legfeljebb az első "
            "255 karakterét."},
    RuleRow{Rule::kFirstHasNoPrevious, "Az első elem previous mezője üres."},
    RuleRow{Rule::kBackLinks,
            "Minden elemre, amelynek van következője, a next.previous maga "
            "az elem."},
    RuleRow{Rule::kChainEnds,
            "A first-től a next mezők mentén minden elem egyszer következik, "
            "és az utolsó elem next mezője üres (nincs kör)."},
    RuleRow{Rule::kCurrentInList,
            "Ha van aktuális elem, az a lista egyik eleme."},
    RuleRow{Rule::kFirstMatchesCount,
            "A first akkor és csak akkor üres, ha a count 0."},
    RuleRow{Rule::kReturns,
            "Minden művelet visszatér: nem omlik össze, nem dob kivételt, "
            "nem fejezi be a programot, és a hibát csak a hibajelzővel "
            "jelzi."},
    RuleRow{Rule::kOwnMemory,
            "A lista-típus csak a saját, élő memóriáját olvassa és írja."},
};

// The table's rows are in the order of the enum, so a rule is its index.
constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < kRules.size(); ++i) {
    if (static_cast<std::size_t>(kRules[i].rule) != i) return false;
  }
  return true;
}
static_assert(InEnumOrder());

// Whether `step` itself fails in the state `before`: sets the flag,
// whatever the flag was.
bool StepFails(ModelList before, const Step& step) {
  before.error = false;
  static_cast<void>(ModelAnswer(before, step));
  return before.error;
}

// The rule of where the cursor and the elements go after `step`.
Rule RuleOfPlace(const ModelList& before, const Step& step) {
  switch (step.operation) {
    case Operation::kReset:
      return Rule::kEmptyList;
    case Operation::kToFirst:
      return Rule::kToFirst;
    case Operation::kToLast:
      return Rule::kToLast;
    case Operation::kNext: {
      ModelList after = before;
      Next(after);
      return after.cursor ? Rule::kNext : Rule::kNextPastLast;
    }
    case Operation::kInsertAfter:
    case Operation::kInsertBefore:
      if (!before.texts.empty() && !before.cursor) {
        return Rule::kInsertWithoutCurrent;
      }
      return step.operation == Operation::kInsertAfter ? Rule::kInsertAfter
                                                       : Rule::kInsertBefore;
    default:
      return Rule::kInspectionsKeepList;
  }
}

}  // namespace

std::string_view RuleSentence(Rule rule) {
  return kRules[static_cast<std::size_t>(rule)].sentence;
}

Rule RuleOfAnswer(const ModelList& before, const Step& step) {
  switch (step.operation) {
    case Operation::kIsEmpty:
      return Rule::kIsEmpty;
    case Operation::kLength:
      return Rule::kLength;
    case Operation::kReadCurrent:
      return before.cursor ? Rule::kReadCurrent : Rule::kReadWithoutCurrent;
    case Operation::kIsFirst:
      return before.texts.empty() ? Rule::kCursorQuestionOnEmpty
                                  : Rule::kIsFirst;
    case Operation::kIsLast:
      return before.texts.empty() ? Rule::kCursorQuestionOnEmpty
                                  : Rule::kIsLast;
    case Operation::kTakeError:
      return Rule::kTakeError;
    default:
      return Rule::kReturns;  // the others give nothing to compare
  }
}

Rule RuleOfFlag(const ModelList& before, const Step& step) {
  if (step.operation == Operation::kReset) return Rule::kEmptyList;
  if (step.operation == Operation::kTakeError) return Rule::kTakeError;
  if (!StepFails(before, step)) return Rule::kFlagKept;
  switch (step.operation) {
    case Operation::kReadCurrent:
      return Rule::kReadWithoutCurrent;
    case Operation::kIsFirst:
    case Operation::kIsLast:
      return Rule::kCursorQuestionOnEmpty;
    case Operation::kToFirst:
      return Rule::kToFirstOnEmpty;
    case Operation::kToLast:
      return Rule::kToLastOnEmpty;
    default:
      return Rule::kNextPastLast;
  }
}

Rule RuleOfLinks(const ModelList& before, const Step& step, LinkFault fault) {
  const bool moves = step.operation == Operation::kToFirst ||
                     step.operation == Operation::kToLast ||
                     step.operation == Operation::kNext;
  const bool inserts = IsInsertion(step.operation);
  const Rule keeps =
      moves ? Rule::kMovesKeepElements : Rule::kInspectionsKeepList;
  switch (fault) {
    case LinkFault::kFirstHasPrevious:
      return Rule::kFirstHasNoPrevious;
    case LinkFault::kBackLink:
      return Rule::kBackLinks;
    case LinkFault::kTooManyOrCycle:
      return Rule::kChainEnds;
    case LinkFault::kCurrentOutside:
      return Rule::kCurrentInList;
    case LinkFault::kFirstAndCount:
      return Rule::kFirstMatchesCount;
    case LinkFault::kErrorField:
      return RuleOfFlag(before, step);
    case LinkFault::kCountField:
      if (step.operation == Operation::kReset) return Rule::kEmptyList;
      return inserts ? Rule::kInsertCounts : keeps;
    case LinkFault::kElementCount:
      if (step.operation == Operation::kReset) return Rule::kEmptyList;
      return inserts ? RuleOfPlace(before, step) : keeps;
    case LinkFault::kText:
      return inserts ? Rule::kInsertCopiesText : keeps;
    case LinkFault::kOrder:
      return inserts ? RuleOfPlace(before, step) : keeps;
    case LinkFault::kNoCurrent:
    case LinkFault::kCursorElsewhere:
      return RuleOfPlace(before, step);
  }
  return Rule::kNone;
}

}  // namespace model
