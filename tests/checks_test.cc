// The checks against list types with one fault each: the verdict of every
// check, and the exact course of every check (each reset, each operation
// and each text inserted), for the real list type and for faulty ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "checker/checks.h"
#include "list/list.h"
#include "tests/case_name.h"

namespace faulty {

// Runs the axiom checks on a wrapper around the real list that can misbehave in one chosen way and
// logs the operations called on it. The global `fault` picks the deviation and the global `calls`
// holds the log, so a test sets both through Use before it runs a check, and the fixture puts the
// fault back afterwards. The wrapper's functions log their name, call the real operation and then
// spoil its result or the list's state where the fault asks for it. One group of tests compares
// the verdicts, another compares the whole log with a course put together from named pieces. The
// last tests try the builders and AdvanceTo, partly on the unwrapped list.
enum class Fault {
  kNone,
  kIsEmptyAlwaysFalse,
  kReadCurrentWithoutFlag,
  kIsFirstOnEmptyWithoutFlag,
  kIsLastOnEmptyWithoutFlag,
  kIsLastAlwaysFalse,
  kTakeErrorAlwaysTrue,
  kTakeErrorDoesNotClear,
  kNextFlagsOnArrivalAtLast,
  kNextWithoutFlagPastEnd,
  kInsertAfterDoesNotCount,
  kInsertBeforeDoesNotCount,
  kInsertAfterKeepsTheCursor,
  kInsertBeforeLeavesOldFirstWithoutPrevious,
};

// The fault the list type has in the current test, and the operations the
// checks called on it, in order.
Fault fault = Fault::kNone;
// Grows until someone clears it, across several checks too, so a test that compares it must clear
// it just before the calls it means to see.
std::vector<std::string> calls;

// The real list type with `fault` built in.
struct FaultyList {
  list::List real;
};

// The implementation the checks are given: its empty list is recorded as
// "EmptyList", so that every reset shows in the course.
struct FaultyImplementation {
  using List = FaultyList;
  using ElementText = list::ElementText;
  static FaultyList Empty() {
    calls.emplace_back("EmptyList");
    return FaultyList{list::EmptyList};
  }
};

bool IsEmpty(FaultyList list) {
  calls.emplace_back("IsEmpty");
  // Under the fault the real list is not asked at all: the answer is false even for an empty list.
  return fault != Fault::kIsEmptyAlwaysFalse && list::IsEmpty(list.real);
}

std::int16_t Length(FaultyList list) {
  calls.emplace_back("Length");
  return list::Length(list.real);
}

void ReadCurrent(FaultyList& list, list::ElementText& text) {
  calls.emplace_back("ReadCurrent");
  // Saved before the real call so that the fault can put the old value back rather than clear the
  // flag: an error raised by an earlier operation stays set, and only the one this read would add
  // is lost.
  const bool error = list.real.error;
  list::ReadCurrent(list.real, text);
  if (fault == Fault::kReadCurrentWithoutFlag) list.real.error = error;
}

bool IsFirst(FaultyList& list) {
  calls.emplace_back("IsFirst");
  const bool error = list.real.error;
  const bool first = list::IsFirst(list.real);
  // The restore does not look at whether the list is empty; it undoes whatever the real call did
  // to the flag.
  if (fault == Fault::kIsFirstOnEmptyWithoutFlag) list.real.error = error;
  return first;
}

bool IsLast(FaultyList& list) {
  calls.emplace_back("IsLast");
  const bool error = list.real.error;
  const bool last = list::IsLast(list.real);
  if (fault == Fault::kIsLastOnEmptyWithoutFlag) list.real.error = error;
  // The real IsLast has already run by now, so with kIsLastAlwaysFalse an empty list still gets
  // its error flag. That is why this fault fails axiom 5 but leaves axiom 3 true.
  return fault != Fault::kIsLastAlwaysFalse && last;
}

bool TakeError(FaultyList& list) {
  calls.emplace_back("TakeError");
  // Returns before the real TakeError runs, since that call would clear the flag; a second call
  // therefore gives the same answer again.
  if (fault == Fault::kTakeErrorDoesNotClear) return list.real.error;
  const bool error = list::TakeError(list.real);
  // The flag has really been taken and cleared here; only the answer is forced to true.
  return fault == Fault::kTakeErrorAlwaysTrue || error;
}

void ToFirst(FaultyList& list) {
  calls.emplace_back("ToFirst");
  list::ToFirst(list.real);
}

void ToLast(FaultyList& list) {
  calls.emplace_back("ToLast");
  list::ToLast(list.real);
}

void Next(FaultyList& list) {
  calls.emplace_back("Next");
  const bool error = list.real.error;
  list::Next(list.real);
  // Both faults judge by where the cursor stands after the step, so this must be read after the
  // real Next.
  const list::ListNode* current = list.real.current;
  // A node without a successor is the last one. In a list of four the third Next from the first
  // element lands there and raises a flag, though the step was valid.
  if (fault == Fault::kNextFlagsOnArrivalAtLast && current != nullptr &&
      current->next == nullptr) {
    list.real.error = true;
  }
  if (fault == Fault::kNextWithoutFlagPastEnd && current == nullptr) {
    list.real.error = error;
  }
}

void InsertAfter(FaultyList& list, const list::ElementText& text) {
  calls.emplace_back("InsertAfter " + std::string(list::TextOf(text)));
  // The cursor from before the insertion, needed because the real operation moves it to the new
  // node.
  list::ListNode* const cursor = list.real.current;
  list::InsertAfter(list.real, text);
  // Takes back the one just counted, so Length stays 0 however many elements are inserted this
  // way: 0 + 1 - 1.
  if (fault == Fault::kInsertAfterDoesNotCount) --list.real.count;
  // On an empty list there is no old cursor, so the first node stays current. Inserting "1" to "4"
  // then gives 1, 4, 3, 2, since each later text goes in right behind "1"; the list still has four
  // linked nodes and proper ends.
  if (fault == Fault::kInsertAfterKeepsTheCursor && cursor != nullptr) {
    list.real.current = cursor;
  }
}

void InsertBefore(FaultyList& list, const list::ElementText& text) {
  calls.emplace_back("InsertBefore " + std::string(list::TextOf(text)));
  list::InsertBefore(list.real, text);
  if (fault == Fault::kInsertBeforeDoesNotCount) --list.real.count;
  // The insertion has just made sure that there is a first node, so this needs no null check. It
  // is the former first only if the new node went to the front, which the condition below tests by
  // the cursor; it is null when the new node is alone.
  list::ListNode* old_first = list.real.first->next;
  if (fault == Fault::kInsertBeforeLeavesOldFirstWithoutPrevious &&
      list.real.current == list.real.first && old_first != nullptr) {
    // Only the backward link is cut. Walking by `next` still meets every node, but the second
    // element now has no previous, as a first element would.
    old_first->previous = nullptr;
  }
}

}  // namespace faulty

namespace {

using faulty::Fault;
using faulty::FaultyList;

class ChecksTest : public testing::Test {
 protected:
  // The fault is a global, so without this it would carry over into the next test in the same
  // process.
  void TearDown() override { faulty::fault = Fault::kNone; }

  static void Use(Fault fault) {
    faulty::fault = fault;
    faulty::calls.clear();
  }
};

// The verdict expected from each check under one fault; true means that the check passes, whether
// or not the list type is right.
struct VerdictCase {
  const char* name;
  Fault fault;
  bool axiom1, axiom2, axiom3, axiom5;
  friend void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }
};

// ChecksTest already is a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class VerdictTest : public ChecksTest,
                    public testing::WithParamInterface<VerdictCase> {};

using Faulty = faulty::FaultyImplementation;

TEST_P(VerdictTest, EveryCheckGivesItsVerdict) {
  const VerdictCase& c = GetParam();
  // One call serves all four checks: the fault stays on, and the log piles up unread.
  Use(c.fault);
  EXPECT_EQ(checker::CheckAxiom1<Faulty>(), c.axiom1) << "axiom 1";
  EXPECT_EQ(checker::CheckAxiom2<Faulty>(), c.axiom2) << "axiom 2";
  EXPECT_EQ(checker::CheckAxiom3<Faulty>(), c.axiom3) << "axiom 3";
  EXPECT_EQ(checker::CheckAxiom5<Faulty>(), c.axiom5) << "axiom 5";
}

// The booleans stand for axioms 1, 2, 3 and 5 in that order. Rows with four times true under a
// fault pin down what the checks cannot notice, so a check made stricter has to change them.
INSTANTIATE_TEST_SUITE_P(
    OneFaultEach, VerdictTest,
    testing::Values(
        VerdictCase{"CorrectListPassesAll", Fault::kNone, true, true, true,
                    true},
        VerdictCase{"IsEmptyAlwaysFalseFailsAxioms1And2",
                    Fault::kIsEmptyAlwaysFalse, false, false, true, true},
        VerdictCase{"ReadCurrentWithoutFlagFailsAxiom3",
                    Fault::kReadCurrentWithoutFlag, true, true, false, true},
        VerdictCase{"IsFirstOnEmptyWithoutFlagFailsAxiom3",
                    Fault::kIsFirstOnEmptyWithoutFlag, true, true, false, true},
        VerdictCase{"IsLastOnEmptyWithoutFlagFailsAxiom3",
                    Fault::kIsLastOnEmptyWithoutFlag, true, true, false, true},
        VerdictCase{"IsLastAlwaysFalseFailsAxiom5", Fault::kIsLastAlwaysFalse,
                    true, true, true, false},
        // Axiom 2 compares its two results, and both turn false.
        VerdictCase{"TakeErrorAlwaysTrueFailsAxioms1And5ButNot2",
                    Fault::kTakeErrorAlwaysTrue, false, true, true, false},
        // No check reads the flag twice without a reset in between.
        VerdictCase{"TakeErrorThatDoesNotClearGoesUnnoticed",
                    Fault::kTakeErrorDoesNotClear, true, true, true, true},
        VerdictCase{"NextFlaggingOnArrivalAtLastFailsAxiom5",
                    Fault::kNextFlagsOnArrivalAtLast, true, true, true, false},
        // No check steps past the end of a list.
        VerdictCase{"NextWithoutFlagPastEndGoesUnnoticed",
                    Fault::kNextWithoutFlagPastEnd, true, true, true, true},
        // Axiom 5 walks by Length; with 0 it only skips the walk.
        VerdictCase{"InsertAfterNotCountingFailsAxiom2",
                    Fault::kInsertAfterDoesNotCount, true, false, true, true},
        // Only the third step of axiom 2 counts after an InsertBefore.
        VerdictCase{"InsertBeforeNotCountingFailsAxiom2",
                    Fault::kInsertBeforeDoesNotCount, true, false, true, true},
        // The checks ask only about the ends, and the ends stay right.
        VerdictCase{"InsertAfterKeepingTheCursorGoesUnnoticed",
                    Fault::kInsertAfterKeepsTheCursor, true, true, true, true},
        VerdictCase{"InsertBeforeLinkingNoPreviousFailsAxiom5",
                    Fault::kInsertBeforeLeavesOldFirstWithoutPrevious, true,
                    true, true, false}),
    tests::CaseName());

// ---------------------------------------------------------------------------
// The course of each check: every call in order, as the checks' rules give
// it. "EmptyList" is a reset; insertions show the text they insert.

using Course = std::vector<std::string>;

// Takes `left` by value, so the named courses can be joined again and again without being changed.
Course operator+(Course left, const Course& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

// With n of 0 or less the result is the empty course.
Course Times(int n, const Course& course) {
  Course all;
  for (int i = 0; i < n; ++i) all = all + course;
  return all;
}

// A reset, then "1" to "4" by `insertion`.
Course BuiltOfFour(const std::string& insertion) {
  // Five entries in all. The space between operation and text must match what the faulty
  // insertions log, or no course built from this compares equal.
  Course course = {"EmptyList"};
  for (const char* text : {"1", "2", "3", "4"}) {
    course.push_back(insertion + " " + text);
  }
  return course;
}

struct CourseCase {
  const char* name;
  Fault fault;
  // A plain function pointer, so that checks instantiated from different templates fit in one
  // table.
  bool (*check)();
  Course course;
  friend void PrintTo(const CourseCase& c, std::ostream* os) { *os << c.name; }
};

class CourseTest : public ChecksTest,
                   public testing::WithParamInterface<CourseCase> {};

TEST_P(CourseTest, CallsExactlyWhatTheRulesGive) {
  Use(GetParam().fault);
  // The verdict is dropped on purpose of the comparison below, which fails on a missing, extra or
  // misplaced call even where the verdict would be the same.
  GetParam().check();
  EXPECT_EQ(faulty::calls, GetParam().course);
}

// These constants are built at start-up in the order they are defined, so a course must stand
// below the pieces it is joined from.
const Course kAxiom1 = {"EmptyList", "IsEmpty", "TakeError"};

// In the second case IsEmpty already answers false, so the error is not asked for and the course
// ends one call early.
INSTANTIATE_TEST_SUITE_P(
    Axiom1, CourseTest,
    testing::Values(CourseCase{"AsksIsEmptyThenTakesTheError", Fault::kNone,
                               &checker::CheckAxiom1<Faulty>, kAxiom1},
                    CourseCase{"StopsOnceIsEmptyFails",
                               Fault::kIsEmptyAlwaysFalse,
                               &checker::CheckAxiom1<Faulty>,
                               {"EmptyList", "IsEmpty"}}),
    tests::CaseName());

const Course kAxiom2Empty = {"EmptyList", "IsEmpty", "Length", "TakeError"};
const Course kAxiom2After = {"EmptyList", "InsertAfter 1", "IsEmpty", "Length",
                             "TakeError"};
// Unlike the two scenarios before it, this one ends at Length and takes no error.
const Course kAxiom2Before = {"EmptyList", "InsertBefore 1", "IsEmpty",
                              "Length"};

INSTANTIATE_TEST_SUITE_P(
    Axiom2, CourseTest,
    testing::Values(
        CourseCase{"ThreeScenariosAskingAll", Fault::kNone,
                   &checker::CheckAxiom2<Faulty>,
                   kAxiom2Empty + kAxiom2After + kAxiom2Before},
        // b turns false at its TakeError: the third scenario only inserts.
        CourseCase{"InsertsButAsksNothingOnceBIsFalse",
                   Fault::kTakeErrorAlwaysTrue, &checker::CheckAxiom2<Faulty>,
                   kAxiom2Empty + kAxiom2After +
                       Course{"EmptyList", "InsertBefore 1"}},
        CourseCase{
            "StopsAtTheLengthThatFails", Fault::kInsertAfterDoesNotCount,
            &checker::CheckAxiom2<Faulty>,
            kAxiom2Empty + Course{"EmptyList", "InsertAfter 1", "IsEmpty",
                                  "Length", "EmptyList", "InsertBefore 1"}}),
    tests::CaseName());

// Every question gets its own reset, so a flag raised by one cannot pass for the flag of the next.
const Course kAxiom3 = {"EmptyList", "ReadCurrent", "TakeError",
                        "EmptyList", "IsFirst",     "TakeError",
                        "EmptyList", "IsLast",      "TakeError"};

INSTANTIATE_TEST_SUITE_P(
    Axiom3, CourseTest,
    testing::Values(CourseCase{"ThreeScenarios", Fault::kNone,
                               &checker::CheckAxiom3<Faulty>, kAxiom3},
                    // They meet only at the end: a failing first still lets
                    // the other two run.
                    CourseCase{"AllThreeRunWhenTheFirstFails",
                               Fault::kReadCurrentWithoutFlag,
                               &checker::CheckAxiom3<Faulty>, kAxiom3}),
    tests::CaseName());

// The five parts of axiom 5, for a list type that passes them.
const Course kSingleIsLast = {"EmptyList", "InsertAfter 1", "ToLast",
                              "IsLast",    "EmptyList",     "InsertBefore 1",
                              "ToLast",    "IsLast"};
const Course kSingleIsFirst = {"EmptyList", "InsertAfter 1", "ToFirst",
                               "IsFirst",   "EmptyList",     "InsertBefore 1",
                               "ToFirst",   "IsFirst"};
// Three steps from the first element reach the fourth.
const Course kToFourth = {"ToFirst", "Next", "Next", "Next"};
const Course kFourthIsLast = BuiltOfFour("InsertAfter") + kToFourth +
                             Course{"IsLast"} + BuiltOfFour("InsertBefore") +
                             kToFourth + Course{"IsLast"};
// Asks before it steps, so three passes over four elements question the first, second and third,
// and never the last, where true would be right.
const Course kEarlyPass = {"IsLast", "TakeError", "Next"};
// The TakeError after the passes is the only one here that follows the third Next; it catches a
// flag raised on arriving at the last element.
const Course kNoEarlyLast =
    BuiltOfFour("InsertAfter") + Course{"ToFirst", "Length"} +
    Times(3, kEarlyPass) + Course{"TakeError"} + BuiltOfFour("InsertBefore") +
    Course{"ToFirst", "Length"} + Times(3, kEarlyPass) + Course{"TakeError"};
// Steps before it asks, so three passes question the second to the fourth element. Each pass takes
// the error after its own step, which leaves nothing to take after the walk.
const Course kLatePass = {"Next", "IsFirst", "TakeError"};
const Course kNoLateFirst = BuiltOfFour("InsertAfter") +
                            Course{"ToFirst", "Length"} + Times(3, kLatePass) +
                            BuiltOfFour("InsertBefore") +
                            Course{"ToFirst", "Length"} + Times(3, kLatePass);

// With a TakeError that always reports an error, each walk turns its part
// false at its first TakeError, then only walks.
const Course kNoEarlyLastFailing =
    BuiltOfFour("InsertAfter") +
    Course{"ToFirst", "Length", "IsLast", "TakeError", "Next", "Next", "Next"} +
    BuiltOfFour("InsertBefore") +
    Course{"ToFirst", "Length", "Next", "Next", "Next"};
// Three Next calls for each list, as in a passing walk: a part that is already false drops its
// questions but not its steps.
const Course kNoLateFirstFailing =
    BuiltOfFour("InsertAfter") +
    Course{"ToFirst",   "Length", "Next", "IsFirst",
           "TakeError", "Next",   "Next"} +
    BuiltOfFour("InsertBefore") +
    Course{"ToFirst", "Length", "Next", "Next", "Next"};

// In the second case the walk of kNoEarlyLast stays complete, because false is the wanted answer
// from IsLast before the end.
INSTANTIATE_TEST_SUITE_P(
    Axiom5, CourseTest,
    testing::Values(
        CourseCase{"FiveParts", Fault::kNone, &checker::CheckAxiom5<Faulty>,
                   kSingleIsLast + kSingleIsFirst + kFourthIsLast +
                       kNoEarlyLast + kNoLateFirst},
        // The second question of each single-element and fourth-element
        // part is skipped once the first is false; every part still runs.
        CourseCase{"FalseLastSkipsOnlyItsOwnQuestions",
                   Fault::kIsLastAlwaysFalse, &checker::CheckAxiom5<Faulty>,
                   Course{"EmptyList", "InsertAfter 1", "ToLast", "IsLast",
                          "EmptyList", "InsertBefore 1", "ToLast"} +
                       kSingleIsFirst + BuiltOfFour("InsertAfter") + kToFourth +
                       Course{"IsLast"} + BuiltOfFour("InsertBefore") +
                       kToFourth + kNoEarlyLast + kNoLateFirst},
        CourseCase{"FalseWalkPartsStillWalk", Fault::kTakeErrorAlwaysTrue,
                   &checker::CheckAxiom5<Faulty>,
                   kSingleIsLast + kSingleIsFirst + kFourthIsLast +
                       kNoEarlyLastFailing + kNoLateFirstFailing}),
    tests::CaseName());

// ---------------------------------------------------------------------------
// The builders and AdvanceTo on list/ itself.

// list/ as the checks see it when the program is built with it.
struct OurList {
  using List = list::List;
  using ElementText = list::ElementText;
  static List Empty() { return list::EmptyList; }
};

// Reads the nodes directly, so neither the cursor nor the error flag changes and a later TakeError
// still tells about the builder alone.
std::vector<std::string> Texts(const list::List& list) {
  std::vector<std::string> texts;
  for (const list::ListNode* node = list.first; node != nullptr;
       node = node->next) {
    texts.emplace_back(list::TextOf(node->value));
  }
  return texts;
}

using Names = std::vector<std::string>;

// The same list is built four times, so each build must also drop the elements of the one before.
// Counts of 0 and -3 insert nothing, yet the reset still happens: after 0 the four earlier
// elements are gone.
TEST(BuildersTest, BuildFromEmptyInEitherOrder) {
  list::List built = list::EmptyList;
  list::Next(built);  // a set flag must not survive the reset
  checker::BuildByInsertAfter<OurList>(built, 4);
  EXPECT_EQ(Texts(built), (Names{"1", "2", "3", "4"}));
  EXPECT_FALSE(list::TakeError(built));
  checker::BuildByInsertBefore<OurList>(built, 4);
  EXPECT_EQ(Texts(built), (Names{"4", "3", "2", "1"}));
  checker::BuildByInsertAfter<OurList>(built, 0);
  EXPECT_TRUE(list::IsEmpty(built));
  checker::BuildByInsertBefore<OurList>(built, -3);
  EXPECT_TRUE(list::IsEmpty(built));
}

// The n-th text is the single character with code 48 + n, which gives the digits up to 9 and goes
// on through the other codes; index i holds text i + 1.
TEST(BuildersTest, TextCodesWrapAtEightBits) {
  list::List built = list::EmptyList;
  checker::BuildByInsertAfter<OurList>(built, 300);
  const std::vector<std::string> texts = Texts(built);
  // Must stop the test on failure, since the lines below index up to 299.
  ASSERT_EQ(texts.size(), 300u);
  EXPECT_EQ(texts[9], ":");                   // 48 + 10
  // A string of one zero character, not an empty string.
  EXPECT_EQ(texts[207], std::string(1, 0));   // 48 + 208 = 256
  EXPECT_EQ(texts[299], std::string(1, 92));  // 48 + 300 = 348 = 256 + 92
}

struct AdvanceCase {
  const char* name;
  std::int16_t n;
  Course course;
  friend void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.name; }
};

class AdvanceToTest : public ChecksTest,
                      public testing::WithParamInterface<AdvanceCase> {};

TEST_P(AdvanceToTest, ToFirstThenNextNMinusOneTimes) {
  Use(Fault::kNone);
  FaultyList built = Faulty::Empty();
  checker::BuildByInsertAfter<Faulty>(built, 4);
  // Drops the resets and the insertions of the build, so that only the calls of AdvanceTo are
  // compared.
  faulty::calls.clear();
  checker::AdvanceTo(built, GetParam().n);
  EXPECT_EQ(faulty::calls, GetParam().course);
}

// Position 0 gives the same course as 1: there is no step before the first element.
INSTANTIATE_TEST_SUITE_P(
    Positions, AdvanceToTest,
    testing::Values(AdvanceCase{"ZeroOnlyGoesFirst", 0, {"ToFirst"}},
                    AdvanceCase{"OneOnlyGoesFirst", 1, {"ToFirst"}},
                    AdvanceCase{
                        "ThreeStepsTwice", 3, {"ToFirst", "Next", "Next"}},
                    AdvanceCase{"FourStepsThrice", 4, kToFourth}),
    tests::CaseName());

// InsertBefore leaves 4, 3, 2, 1, so the third element is "2". In ascending order text and
// position would be equal, and a mix-up of the two would not show.
TEST(AdvanceToRealListTest, LandsOnTheNthElement) {
  list::List built = list::EmptyList;
  checker::BuildByInsertBefore<OurList>(built, 4);
  checker::AdvanceTo(built, 3);
  EXPECT_EQ(list::TextOf(built.current->value), "2");
  EXPECT_FALSE(list::TakeError(built));
}

}  // namespace
