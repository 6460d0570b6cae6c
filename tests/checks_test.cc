// The checks against list types with one fault each: the verdict of every
// check, and where the checks must stop early (or must not), which list
// operations they call.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "checker/checks.h"
#include "list/list.h"
#include "tests/case_name.h"

namespace faulty {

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
  kInsertBeforeLeavesOldFirstWithoutPrevious,
};

// The fault the list type has in the current test, and the operations the
// checks called on it, in order.
Fault fault = Fault::kNone;
std::vector<std::string> calls;

// The real list type with `fault` built in.
struct FaultyList {
  list::List real;
};

bool IsEmpty(FaultyList list) {
  calls.emplace_back("IsEmpty");
  return fault != Fault::kIsEmptyAlwaysFalse && list::IsEmpty(list.real);
}

std::int16_t Length(FaultyList list) {
  calls.emplace_back("Length");
  return list::Length(list.real);
}

void ReadCurrent(FaultyList& list, list::ElementText& text) {
  calls.emplace_back("ReadCurrent");
  const bool error = list.real.error;
  list::ReadCurrent(list.real, text);
  if (fault == Fault::kReadCurrentWithoutFlag) list.real.error = error;
}

bool IsFirst(FaultyList& list) {
  calls.emplace_back("IsFirst");
  const bool error = list.real.error;
  const bool first = list::IsFirst(list.real);
  if (fault == Fault::kIsFirstOnEmptyWithoutFlag) list.real.error = error;
  return first;
}

bool IsLast(FaultyList& list) {
  calls.emplace_back("IsLast");
  const bool error = list.real.error;
  const bool last = list::IsLast(list.real);
  if (fault == Fault::kIsLastOnEmptyWithoutFlag) list.real.error = error;
  return fault != Fault::kIsLastAlwaysFalse && last;
}

bool TakeError(FaultyList& list) {
  calls.emplace_back("TakeError");
  if (fault == Fault::kTakeErrorDoesNotClear) return list.real.error;
  const bool error = list::TakeError(list.real);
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
  const list::ListNode* current = list.real.current;
  if (fault == Fault::kNextFlagsOnArrivalAtLast && current != nullptr &&
      current->next == nullptr) {
    list.real.error = true;
  }
  if (fault == Fault::kNextWithoutFlagPastEnd && current == nullptr) {
    list.real.error = error;
  }
}

void InsertAfter(FaultyList& list, const list::ElementText& text) {
  calls.emplace_back("InsertAfter");
  list::InsertAfter(list.real, text);
  if (fault == Fault::kInsertAfterDoesNotCount) --list.real.count;
}

void InsertBefore(FaultyList& list, const list::ElementText& text) {
  calls.emplace_back("InsertBefore");
  list::InsertBefore(list.real, text);
  list::ListNode* old_first = list.real.first->next;
  if (fault == Fault::kInsertBeforeLeavesOldFirstWithoutPrevious &&
      list.real.current == list.real.first && old_first != nullptr) {
    old_first->previous = nullptr;
  }
}

}  // namespace faulty

namespace {

using faulty::Fault;
using faulty::FaultyList;

class ChecksTest : public testing::Test {
 protected:
  void TearDown() override { faulty::fault = Fault::kNone; }

  static void Use(Fault fault) {
    faulty::fault = fault;
    faulty::calls.clear();
  }

  static long CallsOf(const std::string& operation) {
    return std::count(faulty::calls.begin(), faulty::calls.end(), operation);
  }
};

struct VerdictCase {
  const char* name;
  Fault fault;
  bool axiom1, axiom2, axiom3, axiom5;
  friend void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }
};

class VerdictTest : public ChecksTest,
                    public testing::WithParamInterface<VerdictCase> {};

TEST_P(VerdictTest, EveryCheckGivesItsVerdict) {
  const VerdictCase& c = GetParam();
  Use(c.fault);
  EXPECT_EQ(checker::CheckAxiom1<FaultyList>(), c.axiom1) << "axiom 1";
  EXPECT_EQ(checker::CheckAxiom2<FaultyList>(), c.axiom2) << "axiom 2";
  EXPECT_EQ(checker::CheckAxiom3<FaultyList>(), c.axiom3) << "axiom 3";
  EXPECT_EQ(checker::CheckAxiom5<FaultyList>(), c.axiom5) << "axiom 5";
}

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
        VerdictCase{"InsertBeforeLinkingNoPreviousFailsAxiom5",
                    Fault::kInsertBeforeLeavesOldFirstWithoutPrevious, true,
                    true, true, false}),
    tests::CaseName());

using Names = std::vector<std::string>;

TEST_F(ChecksTest, Axiom1TakesTheErrorOnlyAfterIsEmptyHolds) {
  Use(Fault::kNone);
  checker::CheckAxiom1<FaultyList>();
  EXPECT_EQ(faulty::calls, (Names{"IsEmpty", "TakeError"}));
  Use(Fault::kIsEmptyAlwaysFalse);
  checker::CheckAxiom1<FaultyList>();
  EXPECT_EQ(faulty::calls, (Names{"IsEmpty"}));
}

TEST_F(ChecksTest, Axiom2StopsAskingOnceFalseButStillInserts) {
  Use(Fault::kTakeErrorAlwaysTrue);
  checker::CheckAxiom2<FaultyList>();
  EXPECT_EQ(faulty::calls,
            (Names{"IsEmpty", "Length", "TakeError", "InsertAfter", "IsEmpty",
                   "Length", "TakeError", "InsertBefore"}));
}

TEST_F(ChecksTest, Axiom3RunsAllThreeScenariosWhenTheFirstFails) {
  Use(Fault::kReadCurrentWithoutFlag);
  checker::CheckAxiom3<FaultyList>();
  EXPECT_EQ(faulty::calls, (Names{"ReadCurrent", "TakeError", "IsFirst",
                                  "TakeError", "IsLast", "TakeError"}));
}

// Call counts of CheckAxiom5: how many times each operation ran.
struct Axiom5CallsCase {
  const char* name;
  Fault fault;
  long is_last, is_first, take_error, next, length;
  friend void PrintTo(const Axiom5CallsCase& c, std::ostream* os) {
    *os << c.name;
  }
};

class Axiom5CallsTest : public ChecksTest,
                        public testing::WithParamInterface<Axiom5CallsCase> {};

TEST_P(Axiom5CallsTest, AsksOnlyWhileItsPartHoldsAndAlwaysWalks) {
  const Axiom5CallsCase& c = GetParam();
  Use(c.fault);
  checker::CheckAxiom5<FaultyList>();
  EXPECT_EQ(CallsOf("IsLast"), c.is_last);
  EXPECT_EQ(CallsOf("IsFirst"), c.is_first);
  EXPECT_EQ(CallsOf("TakeError"), c.take_error);
  EXPECT_EQ(CallsOf("Next"), c.next);
  EXPECT_EQ(CallsOf("Length"), c.length);
  EXPECT_EQ(CallsOf("InsertAfter"), 2 + 3 * 4);
  EXPECT_EQ(CallsOf("InsertBefore"), 2 + 3 * 4);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Axiom5CallsTest,
    testing::Values(
        // Single elements 2+2, fourth 2, three passes each for the rest,
        // and the closing TakeError after each walk that stops before last.
        Axiom5CallsCase{"CorrectListAsksEverything", Fault::kNone, 2 + 2 + 6,
                        2 + 6, 8 + 6, 6 + 6 + 6, 4},
        // The second single-element and second fourth-element questions
        // are skipped; the walks still ask, and all five parts run.
        Axiom5CallsCase{"FalseSingleLastSkipsOnlyItsOwnQuestions",
                        Fault::kIsLastAlwaysFalse, 1 + 1 + 6, 2 + 6, 8 + 6, 18,
                        4},
        // The first pass of each walk turns its part false; the rest of
        // that part only walks.
        Axiom5CallsCase{"FalseWalkPartStillWalks", Fault::kTakeErrorAlwaysTrue,
                        2 + 2 + 1, 2 + 1, 1 + 1, 18, 4}),
    tests::CaseName());

std::vector<std::string> Texts(const list::List& list) {
  std::vector<std::string> texts;
  for (const list::ListNode* node = list.first; node != nullptr;
       node = node->next) {
    texts.emplace_back(list::TextOf(node->value));
  }
  return texts;
}

TEST(BuildersTest, BuildFromEmptyInEitherOrder) {
  list::List built = list::EmptyList;
  list::Next(built);  // a set flag must not survive the reset
  checker::BuildByInsertAfter(built, 4);
  EXPECT_EQ(Texts(built), (Names{"1", "2", "3", "4"}));
  EXPECT_FALSE(list::TakeError(built));
  checker::BuildByInsertBefore(built, 4);
  EXPECT_EQ(Texts(built), (Names{"4", "3", "2", "1"}));
  checker::BuildByInsertAfter(built, 0);
  EXPECT_TRUE(list::IsEmpty(built));
  checker::BuildByInsertBefore(built, -3);
  EXPECT_TRUE(list::IsEmpty(built));
}

TEST(BuildersTest, TextCodesWrapAtEightBits) {
  list::List built = list::EmptyList;
  checker::BuildByInsertAfter(built, 300);
  const std::vector<std::string> texts = Texts(built);
  ASSERT_EQ(texts.size(), 300u);
  EXPECT_EQ(texts[9], ":");                   // 48 + 10
  EXPECT_EQ(texts[207], std::string(1, 0));   // 48 + 208 = 256
  EXPECT_EQ(texts[299], std::string(1, 92));  // 48 + 300 = 348 = 256 + 92
}

struct AdvanceCase {
  const char* name;
  std::int16_t n;
  long nexts;
  friend void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.name; }
};

class AdvanceToTest : public ChecksTest,
                      public testing::WithParamInterface<AdvanceCase> {};

TEST_P(AdvanceToTest, ToFirstThenNextNMinusOneTimes) {
  Use(Fault::kNone);
  FaultyList built{};
  checker::BuildByInsertAfter(built, 4);
  faulty::calls.clear();
  checker::AdvanceTo(built, GetParam().n);
  EXPECT_EQ(faulty::calls.front(), "ToFirst");
  EXPECT_EQ(CallsOf("Next"), GetParam().nexts);
  EXPECT_EQ(faulty::calls.size(), 1u + GetParam().nexts);
}

INSTANTIATE_TEST_SUITE_P(Positions, AdvanceToTest,
                         testing::Values(AdvanceCase{"ZeroOnlyGoesFirst", 0, 0},
                                         AdvanceCase{"OneOnlyGoesFirst", 1, 0},
                                         AdvanceCase{"ThreeStepsTwice", 3, 2},
                                         AdvanceCase{"FourStepsThrice", 4, 3}),
                         tests::CaseName());

TEST(AdvanceToRealListTest, LandsOnTheNthElement) {
  list::List built = list::EmptyList;
  checker::BuildByInsertBefore(built, 4);
  checker::AdvanceTo(built, 3);
  EXPECT_EQ(list::TextOf(built.current->value), "2");
  EXPECT_FALSE(list::TakeError(built));
}

}  // namespace
