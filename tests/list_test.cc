// Unit tests of the list type: each operation's main paths, its failures and
// the states at the ends of a list.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "list/list.h"
#include "model/list_model.h"
#include "tests/case_name.h"
#include "tests/in_process.h"

namespace {

using list::ElementText;
using list::EmptyList;
using list::List;
using list::MakeElementText;

// A list holding `texts` in order, built with InsertAfter: cursor on the last.
List Built(const std::vector<std::string>& texts) {
  List built = EmptyList;
  for (const std::string& text : texts) {
    // An insertion moves the cursor onto the new element, so the next text lands behind it and the
    // order of `texts` is kept.
    list::InsertAfter(built, MakeElementText(text));
  }
  return built;
}

// Packs a whole expected state in the field order of ModelList. The count is passed on its own
// because it is not derived from `texts`: it stops at kMaxCount.
model::ModelList Expected(std::vector<std::string> texts,
                          std::optional<std::size_t> cursor, bool error,
                          int count) {
  return model::ModelList{std::move(texts), cursor, error, count};
}

// Takes a mutable list because a failed read sets the error flag. The text is preset to "(none)",
// and a failed read leaves it alone, so a missing current element shows up as that word in a
// test's message.
std::string Current(List& list) {
  ElementText text = MakeElementText("(none)");
  list::ReadCurrent(list, text);
  return std::string(list::TextOf(text));
}

void ExpectList(const List& list, const model::ModelList& expected) {
  const auto difference = in_process::CompareWithModel(list, expected);
  // GoogleTest evaluates the streamed part only when the expectation fails, so `difference` is
  // dereferenced only when it holds a value.
  EXPECT_FALSE(difference) << difference->words;
}

TEST(EmptyListTest, IsEmptyWithLengthZeroAndNoError) {
  List empty = EmptyList;
  EXPECT_TRUE(list::IsEmpty(empty));
  EXPECT_EQ(list::Length(empty), 0);
  EXPECT_FALSE(list::TakeError(empty));
  // Uses List{} instead of `empty`, so a value-initialized list has to be a valid empty list as
  // well.
  ExpectList(List{}, Expected({}, std::nullopt, false, 0));
}

// Every operation that needs an element, on a list without any.
struct FailureOnEmptyCase {
  const char* name;
  // GoogleTest finds this friend by argument-dependent lookup and prints a failing parameter by
  // its name instead of as raw bytes.
  friend void PrintTo(const FailureOnEmptyCase& c, std::ostream* os) {
    *os << c.name;
  }
  // Takes the list by reference, so that the flag an operation sets is seen by the test. Lambdas
  // without captures convert to this pointer type.
  void (*run)(List&);
};

class FailureOnEmptyTest : public testing::TestWithParam<FailureOnEmptyCase> {};

// The first TakeError must report the failure and the second must find nothing left. The
// comparison comes after both calls, so it expects a clear flag and shows that the failed
// operation added no element and set no cursor.
TEST_P(FailureOnEmptyTest, SetsTheFlagOnceAndLeavesNoCursor) {
  List empty = EmptyList;
  GetParam().run(empty);
  EXPECT_TRUE(list::TakeError(empty));
  EXPECT_FALSE(list::TakeError(empty)) << "TakeError must clear the flag";
  ExpectList(empty, Expected({}, std::nullopt, false, 0));
}

INSTANTIATE_TEST_SUITE_P(
    EveryFailingOperation, FailureOnEmptyTest,
    testing::Values(
        FailureOnEmptyCase{"ReadCurrent",
                           [](List& l) {
                             // The preset text shows that a failed read leaves the caller's text
                             // as it was.
                             ElementText text = MakeElementText("kept");
                             list::ReadCurrent(l, text);
                             EXPECT_EQ(list::TextOf(text), "kept");
                           }},
        FailureOnEmptyCase{"IsFirst",
                           [](List& l) { EXPECT_FALSE(list::IsFirst(l)); }},
        FailureOnEmptyCase{"IsLast",
                           [](List& l) { EXPECT_FALSE(list::IsLast(l)); }},
        FailureOnEmptyCase{"ToFirst", [](List& l) { list::ToFirst(l); }},
        FailureOnEmptyCase{"ToLast", [](List& l) { list::ToLast(l); }},
        FailureOnEmptyCase{"Next", [](List& l) { list::Next(l); }}),
    tests::CaseName());

// The flag is one bool and not a counter: the second failure sets what is already set, and a
// single TakeError clears both.
TEST(ErrorFlagTest, TwoFailuresAreReportedOnce) {
  List empty = EmptyList;
  list::IsFirst(empty);
  list::IsLast(empty);
  EXPECT_TRUE(list::TakeError(empty));
  EXPECT_FALSE(list::TakeError(empty));
}

// Assigning EmptyList replaces the whole value, and the error flag is part of it.
TEST(ErrorFlagTest, ResetClearsTheFlag) {
  List failed = EmptyList;
  list::Next(failed);
  failed = EmptyList;
  EXPECT_FALSE(list::TakeError(failed));
}

// Operations that succeed leave a set flag set.
struct SucceedingCase {
  const char* name;
  friend void PrintTo(const SucceedingCase& c, std::ostream* os) {
    *os << c.name;
  }
  void (*run)(List&);
};

class SucceedingOperationTest : public testing::TestWithParam<SucceedingCase> {
};

TEST_P(SucceedingOperationTest, LeavesASetFlagSet) {
  List two = Built({"a", "b"});
  // Built leaves the cursor on "b", where Next would fail and set the flag by itself. From "a" it
  // succeeds, so a set flag at the end can only be the one set below.
  list::ToFirst(two);
  // Set directly, because provoking a failure with Next would also lose the cursor, and then
  // ReadCurrent, IsFirst and IsLast would no longer be succeeding operations.
  two.error = true;
  GetParam().run(two);
  EXPECT_TRUE(two.error);
}

INSTANTIATE_TEST_SUITE_P(
    EverySucceedingOperation, SucceedingOperationTest,
    testing::Values(
        SucceedingCase{"IsEmpty", [](List& l) { list::IsEmpty(l); }},
        SucceedingCase{"Length", [](List& l) { list::Length(l); }},
        SucceedingCase{"ReadCurrent", [](List& l) { Current(l); }},
        SucceedingCase{"IsFirst", [](List& l) { list::IsFirst(l); }},
        SucceedingCase{"IsLast", [](List& l) { list::IsLast(l); }},
        SucceedingCase{"ToFirst", [](List& l) { list::ToFirst(l); }},
        SucceedingCase{"ToLast", [](List& l) { list::ToLast(l); }},
        SucceedingCase{"Next", [](List& l) { list::Next(l); }},
        SucceedingCase{
            "InsertAfter",
            [](List& l) { list::InsertAfter(l, MakeElementText("x")); }},
        SucceedingCase{
            "InsertBefore",
            [](List& l) { list::InsertBefore(l, MakeElementText("x")); }}),
    tests::CaseName());

TEST(OneElementTest, IsFirstAndLastAndReadable) {
  List one = Built({"only"});
  EXPECT_TRUE(list::IsFirst(one));
  EXPECT_TRUE(list::IsLast(one));
  EXPECT_EQ(Current(one), "only");
  EXPECT_FALSE(list::TakeError(one));
}

// Follows one list through three states, so the flag carries over: Next steps off the only element
// and sets it, and ToLast finds the element again without clearing it. That is why the last
// expectation has both cursor 0 and a set flag.
TEST(OneElementTest, ToFirstAndToLastLandOnItAndNextStepsPastIt) {
  List one = Built({"only"});
  list::ToFirst(one);
  ExpectList(one, Expected({"only"}, 0, false, 1));
  list::Next(one);
  ExpectList(one, Expected({"only"}, std::nullopt, true, 1));
  list::ToLast(one);
  ExpectList(one, Expected({"only"}, 0, true, 1));
}

TEST(InsertTest, InsertAfterKeepsInsertionOrder) {
  List built = Built({"1", "2", "3", "4"});
  ExpectList(built, Expected({"1", "2", "3", "4"}, 3, false, 4));
}

TEST(InsertTest, InsertBeforeReversesInsertionOrder) {
  List built = EmptyList;
  for (const char* text : {"1", "2", "3", "4"}) {
    // The cursor follows each new element, so the next one goes in front of it: 1, then 2 1, then
    // 3 2 1, then 4 3 2 1, with the cursor on index 0.
    list::InsertBefore(built, MakeElementText(text));
  }
  ExpectList(built, Expected({"4", "3", "2", "1"}, 0, false, 4));
}

// Where an insertion lands in the list a, b, c, by where the cursor stands.
struct InsertCase {
  const char* name;
  friend void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }
  std::optional<std::size_t> cursor;  // none: stepped past the end
  bool after;
  std::vector<std::string> texts;
  // The index of the new element, which becomes the current one. The list then holds four
  // elements, so 3 means last.
  std::size_t new_cursor;
};

class InsertPositionTest : public testing::TestWithParam<InsertCase> {};

TEST_P(InsertPositionTest, LinksTheNewElementBesideTheCursor) {
  const InsertCase& c = GetParam();
  List abc = Built({"a", "b", "c"});
  list::ToFirst(abc);
  if (c.cursor) {
    // Starting on index 0, the loop takes as many steps as the wanted index: for cursor 2 it goes
    // from a to b to c. The largest index used is 2, so no step fails.
    for (std::size_t i = 0; i < *c.cursor; ++i) list::Next(abc);
  } else {
    list::ToLast(abc);
    list::Next(abc);
    // Stepping past the end has set the flag. It is cleared here so that the clear flag expected
    // below speaks for the insertion alone.
    list::TakeError(abc);
  }
  if (c.after) {
    list::InsertAfter(abc, MakeElementText("new"));
  } else {
    list::InsertBefore(abc, MakeElementText("new"));
  }
  ExpectList(abc, Expected(c.texts, c.new_cursor, false, 4));
  EXPECT_EQ(Current(abc), "new");
  EXPECT_EQ(list::IsFirst(abc), c.new_cursor == 0);
  EXPECT_EQ(list::IsLast(abc), c.new_cursor == 3);
}

// Covers both insertions at each of the three elements and with no current element. In that last
// state both append, so AfterNoCurrentAppends and BeforeNoCurrentAppends expect the same texts and
// the same cursor, 3.
INSTANTIATE_TEST_SUITE_P(
    EveryCursorPosition, InsertPositionTest,
    testing::Values(
        InsertCase{"AfterFirst", 0, true, {"a", "new", "b", "c"}, 1},
        InsertCase{"AfterMiddle", 1, true, {"a", "b", "new", "c"}, 2},
        InsertCase{"AfterLastBecomesLast", 2, true, {"a", "b", "c", "new"}, 3},
        InsertCase{"AfterNoCurrentAppends",
                   std::nullopt,
                   true,
                   {"a", "b", "c", "new"},
                   3},
        InsertCase{
            "BeforeFirstBecomesFirst", 0, false, {"new", "a", "b", "c"}, 0},
        InsertCase{"BeforeMiddle", 1, false, {"a", "new", "b", "c"}, 1},
        InsertCase{"BeforeLast", 2, false, {"a", "b", "new", "c"}, 2},
        InsertCase{"BeforeNoCurrentAppends",
                   std::nullopt,
                   false,
                   {"a", "b", "c", "new"},
                   3}),
    tests::CaseName());

TEST(WalkTest, NextReachesTheLastWithoutErrorThenStepsPastIt) {
  List built = Built({"1", "2", "3", "4"});
  list::ToFirst(built);
  // Three steps lead from index 0 to index 3, the last element, with the flag still clear. Only
  // the fourth step, below, runs off the end.
  for (int i = 0; i < 3; ++i) list::Next(built);
  ExpectList(built, Expected({"1", "2", "3", "4"}, 3, false, 4));
  list::Next(built);
  ExpectList(built, Expected({"1", "2", "3", "4"}, std::nullopt, true, 4));
  // Without this the flag would still be set from the step before, and the next expectation could
  // not show that Next fails again when there is no current element.
  list::TakeError(built);
  list::Next(built);
  ExpectList(built, Expected({"1", "2", "3", "4"}, std::nullopt, true, 4));
}

TEST(WalkTest, ToLastWalksToTheEndFromAnywhere) {
  List built = Built({"1", "2", "3"});
  // Built leaves the cursor on the last element already, so it is moved away first to give ToLast
  // something to do.
  list::ToFirst(built);
  list::ToLast(built);
  ExpectList(built, Expected({"1", "2", "3"}, 2, false, 3));
}

TEST(NoCurrentTest, IsFirstAndIsLastSetTheFlagAndGiveFalse) {
  List past_end = Built({"1", "2"});
  // One step is enough, as Built leaves the cursor on the last element. Unlike the empty-list
  // cases, the list has elements here and lacks only a current one.
  list::Next(past_end);
  list::TakeError(past_end);
  EXPECT_FALSE(list::IsFirst(past_end));
  EXPECT_TRUE(list::TakeError(past_end));
  EXPECT_FALSE(list::IsLast(past_end));
  EXPECT_TRUE(list::TakeError(past_end));
}

// A text length going in and the length expected to come back: up to 255 characters are kept
// whole, and 256 and 300 are both cut to 255.
struct TextCase {
  const char* name;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
  std::size_t length;
  std::size_t stored;
};

class TextLengthTest : public testing::TestWithParam<TextCase> {};

TEST_P(TextLengthTest, KeepsAtMost255Characters) {
  std::string text(GetParam().length, 'x');
  // Gives neighbouring positions different bytes, so a shifted text would not compare equal.
  // Position 0 holds a zero byte, so a length taken from a terminator would show too. The cast
  // wraps from index 256 on.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i);
  List one = Built({text});
  EXPECT_EQ(Current(one), text.substr(0, GetParam().stored));
}

INSTANTIATE_TEST_SUITE_P(Lengths, TextLengthTest,
                         testing::Values(TextCase{"Empty", 0, 0},
                                         TextCase{"Longest", 255, 255},
                                         TextCase{"OneTooMany", 256, 255},
                                         TextCase{"FarTooMany", 300, 255}),
                         tests::CaseName());

TEST(CountTest, StopsAtItsLargestValue) {
  List full = EmptyList;
  // The condition is <=, so this inserts one element more than kMaxCount. Length must then stay at
  // kMaxCount and not wrap, which would also upset IsEmpty, and reaching the limit must not count
  // as an error.
  for (int i = 0; i <= list::kMaxCount; ++i) {
    list::InsertAfter(full, MakeElementText("e"));
  }
  EXPECT_EQ(list::Length(full), list::kMaxCount);
  EXPECT_FALSE(list::IsEmpty(full));
  EXPECT_FALSE(list::TakeError(full));
}

TEST(CopyTest, ACopySharesTheNodesAndOutlivesAReset) {
  List original = Built({"1", "2"});
  // Copies the pointers, flag and count but not the nodes, so both lists now run over one chain.
  List copy = original;
  list::InsertAfter(original, MakeElementText("3"));
  original = EmptyList;
  // The count belongs to each list value. The copy still says 2, although the insertion through
  // `original` has made the shared chain three nodes long.
  EXPECT_EQ(list::Length(copy), 2);
  EXPECT_EQ(Current(copy), "2");
  ASSERT_NE(copy.current->next, nullptr) << "the copy sees the shared chain";
  EXPECT_EQ(list::TextOf(copy.current->next->value), "3");
}

}  // namespace
