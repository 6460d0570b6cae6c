// The deep check's parts: element texts of every shape it understands, the
// list-type concept on signatures it must refuse, which programs the rules
// decide, and the shrinking of a failing program.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "deep/compare.h"
#include "deep/places.h"
#include "deep/run.h"
#include "deep/shrink.h"
#include "list/list.h"
#include "model/long_programs.h"
#include "model/program.h"
#include "model/random_program.h"
#include "model/short_programs.h"
#include "tests/case_name.h"
#include "tests/in_process.h"
#include "undertest/element_texts.h"
#include "undertest/list_concept.h"
#include "wire/names.h"

namespace shapes {

struct CArrayRecord {  // a Pascal string written in C
  int length = 0;
  unsigned char chars[256] = {};
};

struct ShortRecord {  // a record that holds fewer than 255 characters
  std::uint8_t length;
  char chars[8];
};

struct HungarianRecord {  // other names, the same two members
  int hossz;
  char betuk[256];
};

struct CharsFirst {  // the characters before the length
  unsigned char str[256];
  unsigned len;
};

using PascalString = unsigned char[256];  // the length in the first byte

// A string type made only from a const char*, and one read only through
// data() and size().
struct FromCString {
  explicit FromCString(const char* text) : bytes(text) {}
  FromCString() = default;
  operator std::string_view() const { return bytes; }  // NOLINT
  std::string bytes;
};
struct ReadByDataAndSize {
  explicit ReadByDataAndSize(std::string_view text) : bytes(text) {}
  ReadByDataAndSize() = default;
  const char* data() const { return bytes.data(); }
  std::size_t size() const { return bytes.size(); }
  std::string bytes;
};

// Types the checks cannot hold as texts.
struct NoDefault {
  explicit NoDefault(std::string_view text) : bytes(text) {}
  operator std::string_view() const { return bytes; }  // NOLINT
  std::string bytes;
};
struct NotCopyable {
  explicit NotCopyable(std::string_view text) : bytes(text) {}
  NotCopyable() = default;
  NotCopyable(const NotCopyable&) = delete;
  NotCopyable& operator=(const NotCopyable&) = delete;
  operator std::string_view() const { return bytes; }  // NOLINT
  std::string bytes;
};
struct ThreeMembers {  // no length and chars to be told apart
  int a;
  int b;
  char c[8];
};

}  // namespace shapes

namespace {

// A record holds 255 characters; a text type that can hold more is given
// the whole text, so that the list type's own cut is checked.
template <typename Text>
void ExpectRoundTrips() {
  const std::string long_text(300, 'x');
  const bool holds_more =
      undertest::ShapeOf<Text>() == undertest::TextShape::kString;
  EXPECT_EQ(undertest::BytesOf(undertest::MakeText<Text>("").value), "");
  EXPECT_EQ(undertest::BytesOf(undertest::MakeText<Text>("ab").value), "ab");
  EXPECT_EQ(undertest::BytesOf(undertest::MakeText<Text>(long_text).value),
            std::string(holds_more ? 300 : 255, 'x'));
}

TEST(ElementTextsTest, EveryShapeKeepsWhatItCanHold) {
  ExpectRoundTrips<list::ElementText>();
  ExpectRoundTrips<shapes::CArrayRecord>();
  ExpectRoundTrips<shapes::HungarianRecord>();
  ExpectRoundTrips<shapes::CharsFirst>();
  ExpectRoundTrips<shapes::PascalString>();
  ExpectRoundTrips<std::string>();
  ExpectRoundTrips<shapes::FromCString>();
  ExpectRoundTrips<shapes::ReadByDataAndSize>();
}

TEST(ElementTextsTest, EachShapeIsWrittenWhereItsOwnMembersAre) {
  const auto record = undertest::MakeText<shapes::CharsFirst>("abc").value;
  EXPECT_EQ(record.len, 3u);
  EXPECT_EQ(record.str[2], 'c');
  const auto pascal = undertest::MakeText<shapes::PascalString>("abc");
  EXPECT_EQ(pascal.value[0], 3);
  EXPECT_EQ(pascal.value[1], 'a');
  EXPECT_EQ(undertest::ShapeOf<shapes::PascalString>(),
            undertest::TextShape::kPascalString);
  EXPECT_EQ(undertest::ShapeOf<shapes::HungarianRecord>(),
            undertest::TextShape::kRecord);
  EXPECT_EQ(undertest::ShapeOf<std::string>(), undertest::TextShape::kString);
}

TEST(ElementTextsTest, RefusesTextsTheChecksCannotHold) {
  EXPECT_FALSE(undertest::KnownElementText<shapes::NoDefault>);
  EXPECT_FALSE(undertest::KnownElementText<shapes::NotCopyable>);
  EXPECT_FALSE(undertest::KnownElementText<shapes::ThreeMembers>);
  EXPECT_FALSE(undertest::KnownElementText<int>);
  EXPECT_FALSE(undertest::KnownElementText<char[1]>);  // no room for a text
}

// A char array read as a C string, as the judge may have learnt it; the
// setting is the program's, so it is put back.
class CStringTextTest : public testing::Test {
 protected:
  void SetUp() override {
    undertest::char_array_shape = undertest::TextShape::kCString;
  }
  void TearDown() override {
    undertest::char_array_shape = undertest::TextShape::kPascalString;
  }
};

TEST_F(CStringTextTest, HoldsTheCharactersAndTheirNul) {
  using Text = char[256];
  ExpectRoundTrips<Text>();
  ExpectRoundTrips<shapes::PascalString>();
  const auto full = undertest::MakeText<Text>(std::string(300, 'x'));
  EXPECT_EQ(full.value[0], 'x');
  EXPECT_EQ(full.value[254], 'x');
  EXPECT_EQ(full.value[255], '\0');
  // A text the list type left without its NUL is the whole array.
  Text unended;
  std::memset(unended, 'y', sizeof(unended));
  EXPECT_EQ(undertest::BytesOf(unended), std::string(256, 'y'));
}

TEST(ElementTextsTest, AShortRecordKeepsWhatFits) {
  EXPECT_EQ(undertest::BytesOf(
                undertest::MakeText<shapes::ShortRecord>("abcdefghij").value),
            "abcdefgh");
}

}  // namespace

// List types with one signature wrong each, for the concept.
namespace wrong {

struct List {
  int count = 0;
};
using ElementText = std::string;

bool IsEmpty(List list);
int Length(List list);
bool IsFirst(List list);        // must take the list by reference
bool IsLast(const List& list);  // must be able to change the list
bool TakeError(List& list);
void ToFirst(List& list);
void InsertAfter(List& list, const ElementText& text);
// No ToLast, Next, ReadCurrent, InsertBefore at all.

}  // namespace wrong

// Inspections declared with a List&, as students often write them.
namespace by_reference {

struct List {
  int count = 0;
};
bool IsEmpty(List& list);
short Length(List& list);

}  // namespace by_reference

namespace {

TEST(ListConceptTest, RefusesWrongPassingAndMissingOperations) {
  EXPECT_TRUE((undertest::ListWithCursor<list::List, list::ElementText>));
  EXPECT_TRUE(undertest::HasIsEmpty<wrong::List>);
  EXPECT_TRUE(undertest::HasLength<wrong::List>);
  EXPECT_FALSE(undertest::HasIsFirst<wrong::List>);
  EXPECT_FALSE(undertest::HasIsLast<wrong::List>);
  EXPECT_TRUE(undertest::HasTakeError<wrong::List>);
  EXPECT_TRUE(undertest::HasToFirst<wrong::List>);
  EXPECT_FALSE(undertest::HasToLast<wrong::List>);
  EXPECT_TRUE((undertest::HasInsertAfter<wrong::List, wrong::ElementText>));
  EXPECT_FALSE((undertest::HasInsertBefore<wrong::List, wrong::ElementText>));
  // What exists in a form that cannot change the caller's list is told
  // apart from what is missing.
  EXPECT_TRUE(undertest::IsFirstOnTemporary<wrong::List>);
  EXPECT_TRUE(undertest::IsLastOnTemporary<wrong::List>);
  EXPECT_FALSE(undertest::NextOnTemporary<wrong::List>);
}

TEST(ListConceptTest, TakesInspectionsDeclaredWithAReference) {
  EXPECT_TRUE(undertest::HasIsEmpty<by_reference::List>);
  EXPECT_FALSE(undertest::IsEmptyTakesCopy<by_reference::List>);
  EXPECT_TRUE(undertest::HasLength<by_reference::List>);
  EXPECT_FALSE(undertest::LengthTakesCopy<by_reference::List>);
  EXPECT_TRUE(undertest::IsEmptyTakesCopy<list::List>);
}

using model::Operation;
using model::Program;

Program Steps(std::initializer_list<Operation> operations) {
  Program program;
  for (const Operation operation : operations) {
    program.push_back({operation, model::IsInsertion(operation) ? "a" : ""});
  }
  return program;
}

struct JudgedCase {
  const char* name;
  Program program;
  bool judged;
  friend void PrintTo(const JudgedCase& c, std::ostream* os) { *os << c.name; }
};

class JudgedTest : public testing::TestWithParam<JudgedCase> {};

TEST_P(JudgedTest, AsksOnlyWhatTheRulesDecide) {
  EXPECT_EQ(model::IsJudged(GetParam().program), GetParam().judged);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, JudgedTest,
    testing::Values(
        JudgedCase{"EmptyListQuestions",
                   Steps({Operation::kIsFirst, Operation::kIsLast,
                          Operation::kReadCurrent, Operation::kNext}),
                   true},
        JudgedCase{"NextPastTheEndThenRead",
                   Steps({Operation::kInsertAfter, Operation::kNext,
                          Operation::kReadCurrent, Operation::kToLast}),
                   true},
        JudgedCase{"IsFirstPastTheEnd",
                   Steps({Operation::kInsertAfter, Operation::kNext,
                          Operation::kIsFirst}),
                   false},
        JudgedCase{"IsLastPastTheEnd",
                   Steps({Operation::kInsertBefore, Operation::kNext,
                          Operation::kIsLast}),
                   false},
        // Where the element goes is open; that it is current and counted
        // is not.
        JudgedCase{"InsertAfterPastTheEnd",
                   Steps({Operation::kInsertAfter, Operation::kNext,
                          Operation::kInsertAfter, Operation::kReadCurrent,
                          Operation::kLength, Operation::kIsEmpty,
                          Operation::kTakeError}),
                   true},
        JudgedCase{"InsertBeforePastTheEnd",
                   Steps({Operation::kInsertAfter, Operation::kNext,
                          Operation::kInsertBefore, Operation::kReadCurrent}),
                   true},
        JudgedCase{"MoveAfterAnOpenPlace",
                   Steps({Operation::kInsertAfter, Operation::kNext,
                          Operation::kInsertBefore, Operation::kToFirst}),
                   false},
        JudgedCase{"CursorQuestionAfterAnOpenPlace",
                   Steps({Operation::kInsertAfter, Operation::kNext,
                          Operation::kInsertAfter, Operation::kIsLast}),
                   false},
        JudgedCase{"InsertionAfterAnOpenPlace",
                   Steps({Operation::kInsertAfter, Operation::kNext,
                          Operation::kInsertAfter, Operation::kInsertAfter}),
                   false},
        JudgedCase{"ResetEndsAnOpenPlace",
                   Steps({Operation::kInsertAfter, Operation::kNext,
                          Operation::kInsertAfter, Operation::kReset,
                          Operation::kToFirst}),
                   true},
        JudgedCase{"ResetEndsThePastTheEndState",
                   Steps({Operation::kInsertAfter, Operation::kNext,
                          Operation::kReset, Operation::kIsFirst}),
                   true},
        // Where the list type's choice is followed, the rest is asked.
        JudgedCase{"MoveAfterAFollowedPlace",
                   model::Followed(
                       Steps({Operation::kInsertAfter, Operation::kNext,
                              Operation::kInsertBefore, Operation::kToFirst,
                              Operation::kIsLast, Operation::kInsertAfter}),
                       {std::nullopt, model::OpenPlace::kFirst}),
                   true},
        JudgedCase{"OnlyTheFollowedInsertion",
                   model::Followed(
                       Steps({Operation::kInsertAfter, Operation::kNext,
                              Operation::kInsertAfter, Operation::kToFirst}),
                       {std::nullopt, model::OpenPlace::kFirst}),
                   false}),
    tests::CaseName());

TEST(FollowedPlaceTest, TheModelPutsTheElementThereAndGoesOnFromIt) {
  const Program program =
      model::Followed({{Operation::kReset, ""},
                       {Operation::kInsertAfter, "a"},
                       {Operation::kInsertAfter, "b"},
                       {Operation::kNext, ""},
                       {Operation::kInsertAfter, "c"},
                       {Operation::kNext, ""}},
                      {model::OpenPlace::kBeforeLast, std::nullopt});
  const model::ModelList list = model::ListsAfter(program, program.size())[0];
  EXPECT_EQ(list.texts, (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(list.cursor, 2u);  // Next went on from "c"
  EXPECT_FALSE(list.open_place);
}

// Which place the probes at the start of a run make the programs follow:
// `whole[size][place]` says which probes agreed, and every other probe
// agreed for `steps[size][place]` steps. Where the judge reads the links,
// only a place that held everywhere is followed (`followed_with_links`).
struct PlaceCase {
  std::string name;
  std::array<std::array<bool, 3>, 5> whole;
  std::array<std::array<std::size_t, 3>, 5> steps;
  std::optional<model::OpenPlace> followed;
  std::optional<model::OpenPlace> followed_with_links;
  friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
};

class PlaceToFollowTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceToFollowTest, FollowsOnlyAChoiceThatHeldAtEverySize) {
  deep::ProbeOutcomes outcomes;
  for (std::size_t size = 0; size < outcomes.size(); ++size) {
    for (std::size_t place = 0; place < 3; ++place) {
      outcomes[size][place] = {GetParam().steps[size][place],
                               GetParam().whole[size][place]};
    }
  }
  EXPECT_EQ(deep::PlaceToFollow(outcomes, false), GetParam().followed);
  EXPECT_EQ(deep::PlaceToFollow(outcomes, true),
            GetParam().followed_with_links);
}

// The places in the order of the probes: last, first, before the last.
constexpr std::array<bool, 3> kNone = {false, false, false};
constexpr std::array<bool, 3> kLastOnly = {true, false, false};
constexpr std::array<bool, 3> kFirstOnly = {false, true, false};
constexpr std::array<bool, 3> kBeforeLastOnly = {false, false, true};
constexpr std::array<bool, 3> kFirstOfOne = {false, true, true};
constexpr std::array<std::size_t, 3> kNoSteps = {6, 6, 6};
constexpr std::array<std::size_t, 3> kFirstLongest = {6, 9, 6};

INSTANTIATE_TEST_SUITE_P(
    Probes, PlaceToFollowTest,
    testing::Values(
        PlaceCase{"FirstAtEverySize",
                  {kFirstOfOne, kFirstOnly, kFirstOnly, kFirstOnly, kFirstOnly},
                  {kNoSteps, kNoSteps, kNoSteps, kNoSteps, kNoSteps},
                  model::OpenPlace::kFirst,
                  model::OpenPlace::kFirst},
        PlaceCase{"BeforeTheLastAtEverySize",
                  {kFirstOfOne, kBeforeLastOnly, kBeforeLastOnly,
                   kBeforeLastOnly, kBeforeLastOnly},
                  {kNoSteps, kNoSteps, kNoSteps, kNoSteps, kNoSteps},
                  model::OpenPlace::kBeforeLast,
                  model::OpenPlace::kBeforeLast},
        // After the first element: last of one, before the last of two,
        // none of the three later. Its own choice, not followed.
        PlaceCase{"AChoiceOfItsOwn",
                  {kLastOnly, kBeforeLastOnly, kNone, kNone, kNone},
                  {kNoSteps, kNoSteps, kNoSteps, kNoSteps, kNoSteps},
                  std::nullopt,
                  std::nullopt},
        PlaceCase{"ChangesWithTheLength",
                  {kLastOnly, kLastOnly, kFirstOnly, kFirstOnly, kFirstOnly},
                  {kNoSteps, kNoSteps, kNoSteps, kNoSteps, kNoSteps},
                  std::nullopt,
                  std::nullopt},
        // No place explains a list of one: a rule is broken, and the place
        // that agreed longest is followed so that the programs find it;
        // where the links are read, they show it at the insertion.
        PlaceCase{"BrokenWithOneElement",
                  {kNone, kNone, kNone, kNone, kNone},
                  {kFirstLongest, kFirstLongest, kNoSteps, kNoSteps, kNoSteps},
                  model::OpenPlace::kFirst,
                  std::nullopt},
        PlaceCase{"BrokenOnlyInLongerLists",
                  {kFirstOfOne, kFirstOnly, kNone, kNone, kNone},
                  {kNoSteps, kNoSteps, kFirstLongest, kNoSteps, kNoSteps},
                  std::nullopt,
                  std::nullopt}),
    tests::CaseName());

TEST(RandomProgramTest, EveryProgramIsOneTheRulesDecide) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 2000; ++i) {
    const Program program = model::RandomProgram(random, 60);
    ASSERT_FALSE(program.empty());
    ASSERT_LE(program.size(), 60u);
    ASSERT_TRUE(model::IsJudged(program)) << "program " << i;
  }
}

// Every program of three steps that the rules decide, once each, against
// all 12 * 12 * 12 made one by one; the prefixes stand for the shorter.
TEST(ShortProgramsTest, GivesEveryDecidedProgramOnceInOrder) {
  std::vector<Program> expected;
  const std::size_t kinds = model::kOperationNames.size();
  for (std::size_t n = 0; n < kinds * kinds * kinds; ++n) {
    Program program = {{Operation::kReset, ""}};
    char text = 'a';
    for (const std::size_t kind :
         {n / (kinds * kinds), n / kinds % kinds, n % kinds}) {
      model::Step step{static_cast<Operation>(kind), ""};
      if (model::IsInsertion(step.operation))
        step.text = std::string(1, text++);
      program.push_back(step);
    }
    if (model::IsJudged(program)) expected.push_back(std::move(program));
  }
  model::ShortPrograms programs{.steps = 3};
  std::vector<Program> given;
  Program program;
  while (model::NextShortProgram(programs, program)) given.push_back(program);
  EXPECT_EQ(given, expected);
  EXPECT_EQ(programs.made, expected.size());
  EXPECT_LT(expected.size(), kinds * kinds * kinds);  // some are undecided
}

// The long programs fill a list to exactly the most it counts, and ask
// nothing the rules leave open, beyond it least of all.
TEST(LongProgramsTest, FillTheListToItsMostElements) {
  const std::vector<Program> programs = model::LongPrograms();
  ASSERT_FALSE(programs.empty());
  for (const Program& program : programs) {
    ASSERT_TRUE(model::IsLong(program));
    EXPECT_TRUE(model::IsJudged(program));
    model::ModelList list;
    std::size_t most = 0;
    for (const model::Step& step : program) {
      model::ModelAnswer(list, step);
      most = std::max(most, list.texts.size());
    }
    EXPECT_EQ(most, static_cast<std::size_t>(model::kMaxCount));
  }
}

TEST(RandomProgramTest, HoldsWhatTheFaultsOfStudentsNeed) {
  std::mt19937_64 random(1);
  int empty_texts = 0, full_texts = 0, longer_texts = 0, one_character = 0,
      resets = 0, one_step = 0, texts_elsewhere = 0, open_places = 0;
  for (int i = 0; i < 2000; ++i) {
    const Program program = model::RandomProgram(random, 60);
    one_step += program.size() == 1 ? 1 : 0;
    // From EmptyList, so that the empty list itself is compared first.
    ASSERT_EQ(program.front().operation, Operation::kReset) << "program " << i;
    model::ModelList list;
    for (const model::Step& step : program) {
      static_cast<void>(model::ModelAnswer(list, step));
      open_places += list.open_place && model::IsInsertion(step.operation);
      resets += step.operation == Operation::kReset && &step != &program[0];
      if (!model::IsInsertion(step.operation)) {
        texts_elsewhere += step.text.empty() ? 0 : 1;
        continue;
      }
      empty_texts += step.text.empty() ? 1 : 0;
      one_character += step.text.size() == 1 ? 1 : 0;
      // The 255 characters an element holds, and more, which it cuts.
      full_texts += step.text.size() == 255 ? 1 : 0;
      longer_texts += step.text.size() > 255 ? 1 : 0;
    }
  }
  EXPECT_GT(empty_texts, 100);
  EXPECT_GT(full_texts, 100);
  EXPECT_GT(longer_texts, 100);
  EXPECT_GT(open_places, 100);
  EXPECT_GT(one_character, 1000);
  EXPECT_GT(resets, 100);
  EXPECT_GT(one_step, 10);
  EXPECT_EQ(texts_elsewhere, 0);
}

}  // namespace

// list/ with Next setting the flag when it arrives on the last element.
namespace arrival {

struct List {
  list::List real;
};
using ElementText = list::ElementText;

bool IsEmpty(List l) { return list::IsEmpty(l.real); }
std::int16_t Length(List l) { return list::Length(l.real); }
void ReadCurrent(List& l, ElementText& t) { list::ReadCurrent(l.real, t); }
bool IsFirst(List& l) { return list::IsFirst(l.real); }
bool IsLast(List& l) { return list::IsLast(l.real); }
bool TakeError(List& l) { return list::TakeError(l.real); }
void ToFirst(List& l) { list::ToFirst(l.real); }
void ToLast(List& l) { list::ToLast(l.real); }
void Next(List& l) {
  list::Next(l.real);
  if (l.real.current != nullptr && l.real.current->next == nullptr) {
    l.real.error = true;
  }
}
void InsertAfter(List& l, const ElementText& t) {
  list::InsertAfter(l.real, t);
}
void InsertBefore(List& l, const ElementText& t) {
  list::InsertBefore(l.real, t);
}

struct Implementation {
  using List = arrival::List;
  using ElementText = arrival::ElementText;
  static List Empty() { return List{list::EmptyList}; }
};

}  // namespace arrival

// list/ behind a List without its fields and with one cursor for all
// lists, which is dropped with the elements of an empty one: right as long
// as there is one list.
namespace shared_cursor {

struct List {
  list::List real;
};
using ElementText = list::ElementText;

list::ListNode* shared = nullptr;
void Take(List& l) {
  if (l.real.first == nullptr) shared = nullptr;
  l.real.current = shared;
}
void Keep(const List& l) { shared = l.real.current; }

bool IsEmpty(List l) { return list::IsEmpty(l.real); }
std::int16_t Length(List l) { return list::Length(l.real); }
void ReadCurrent(List& l, ElementText& t) {
  Take(l);
  list::ReadCurrent(l.real, t);
}
bool IsFirst(List& l) {
  Take(l);
  return list::IsFirst(l.real);
}
bool IsLast(List& l) {
  Take(l);
  return list::IsLast(l.real);
}
bool TakeError(List& l) { return list::TakeError(l.real); }
void ToFirst(List& l) {
  Take(l);
  list::ToFirst(l.real);
  Keep(l);
}
void ToLast(List& l) {
  Take(l);
  list::ToLast(l.real);
  Keep(l);
}
void Next(List& l) {
  Take(l);
  list::Next(l.real);
  Keep(l);
}
void InsertAfter(List& l, const ElementText& t) {
  Take(l);
  list::InsertAfter(l.real, t);
  Keep(l);
}
void InsertBefore(List& l, const ElementText& t) {
  Take(l);
  list::InsertBefore(l.real, t);
  Keep(l);
}

struct Implementation {
  using List = shared_cursor::List;
  using ElementText = list::ElementText;
  static List Empty() { return List{list::EmptyList}; }
};

}  // namespace shared_cursor

// list/'s fields with an InsertAfter that leaves the cursor where it was:
// a fault that only the links show.
namespace cursor_stays {

struct List : list::List {};
using ElementText = list::ElementText;

bool IsEmpty(List l) { return list::IsEmpty(l); }
std::int16_t Length(List l) { return list::Length(l); }
void ReadCurrent(List& l, ElementText& t) { list::ReadCurrent(l, t); }
bool IsFirst(List& l) { return list::IsFirst(l); }
bool IsLast(List& l) { return list::IsLast(l); }
bool TakeError(List& l) { return list::TakeError(l); }
void ToFirst(List& l) { list::ToFirst(l); }
void ToLast(List& l) { list::ToLast(l); }
void Next(List& l) { list::Next(l); }
void InsertAfter(List& l, const ElementText& t) {
  list::ListNode* const was = l.current;
  list::InsertAfter(l, t);
  if (was != nullptr) l.current = was;
}
void InsertBefore(List& l, const ElementText& t) { list::InsertBefore(l, t); }

struct Implementation {
  using List = cursor_stays::List;
  using ElementText = list::ElementText;
  static List Empty() { return List{list::EmptyList}; }
};

}  // namespace cursor_stays

// list/'s fields with an InsertBefore that does not count the 32767th
// element: a fault only a full list shows.
namespace count_stops_early {

struct List : list::List {};
using ElementText = list::ElementText;

bool IsEmpty(List l) { return list::IsEmpty(l); }
std::int16_t Length(List l) { return list::Length(l); }
void ReadCurrent(List& l, ElementText& t) { list::ReadCurrent(l, t); }
bool IsFirst(List& l) { return list::IsFirst(l); }
bool IsLast(List& l) { return list::IsLast(l); }
bool TakeError(List& l) { return list::TakeError(l); }
void ToFirst(List& l) { list::ToFirst(l); }
void ToLast(List& l) { list::ToLast(l); }
void Next(List& l) { list::Next(l); }
void InsertAfter(List& l, const ElementText& t) { list::InsertAfter(l, t); }
void InsertBefore(List& l, const ElementText& t) {
  list::InsertBefore(l, t);
  if (l.count == model::kMaxCount) --l.count;
}

struct Implementation {
  using List = count_stops_early::List;
  using ElementText = list::ElementText;
  static List Empty() { return List{list::EmptyList}; }
};

}  // namespace count_stops_early

// list/'s fields with an insertion past the end, where the rules leave the
// place to the list type, done as `kKind` says: a choice of its own, or one
// of the three conditions the rules still set broken.
namespace past_the_end {

enum class Kind { kGoesFirst, kLinkedFromNowhere, kNoCurrent, kNoBackLink };

template <Kind kKind>
struct List : list::List {};
using ElementText = list::ElementText;

template <Kind k>
bool IsEmpty(List<k> l) {
  return list::IsEmpty(l);
}
template <Kind k>
std::int16_t Length(List<k> l) {
  return list::Length(l);
}
template <Kind k>
void ReadCurrent(List<k>& l, ElementText& t) {
  list::ReadCurrent(l, t);
}
template <Kind k>
bool IsFirst(List<k>& l) {
  return list::IsFirst(l);
}
template <Kind k>
bool IsLast(List<k>& l) {
  return list::IsLast(l);
}
template <Kind k>
bool TakeError(List<k>& l) {
  return list::TakeError(l);
}
template <Kind k>
void ToFirst(List<k>& l) {
  list::ToFirst(l);
}
template <Kind k>
void ToLast(List<k>& l) {
  list::ToLast(l);
}
template <Kind k>
void Next(List<k>& l) {
  list::Next(l);
}

// Nodes that live as long as the test, so that none leaks.
inline std::deque<list::ListNode>& Nodes() {
  static std::deque<list::ListNode> nodes;
  return nodes;
}

template <Kind k>
void InsertPastTheEnd(List<k>& l, const ElementText& t) {
  list::ListNode* const node = &Nodes().emplace_back();
  node->value = t;
  ++l.count;
  if (k == Kind::kLinkedFromNowhere) {
    l.current = node;
    return;
  }
  if (k == Kind::kGoesFirst) {
    node->next = l.first;
    l.first->previous = node;
    l.first = node;
    l.current = node;
    return;
  }
  list::ListNode* last = l.first;
  while (last->next != nullptr) last = last->next;
  last->next = node;
  if (k != Kind::kNoBackLink) node->previous = last;
  if (k != Kind::kNoCurrent) l.current = node;
}
template <Kind k>
void InsertAfter(List<k>& l, const ElementText& t) {
  if (l.first != nullptr && l.current == nullptr) return InsertPastTheEnd(l, t);
  list::InsertAfter(l, t);
}
template <Kind k>
void InsertBefore(List<k>& l, const ElementText& t) {
  if (l.first != nullptr && l.current == nullptr) return InsertPastTheEnd(l, t);
  list::InsertBefore(l, t);
}

template <Kind kKind>
struct Implementation {
  using List = past_the_end::List<kKind>;
  using ElementText = list::ElementText;
  static List Empty() { return List{list::EmptyList}; }
};

}  // namespace past_the_end

// list/ behind a text record of 8 characters.
namespace short_text {

struct List {
  list::List real;
};
using ElementText = shapes::ShortRecord;

list::ElementText Real(const ElementText& text) {
  return list::MakeElementText(undertest::BytesOf(text));
}

bool IsEmpty(List l) { return list::IsEmpty(l.real); }
std::int16_t Length(List l) { return list::Length(l.real); }
void ReadCurrent(List& l, ElementText& t) {
  list::ElementText real = Real(t);
  list::ReadCurrent(l.real, real);
  t = undertest::MakeText<ElementText>(list::TextOf(real)).value;
}
bool IsFirst(List& l) { return list::IsFirst(l.real); }
bool IsLast(List& l) { return list::IsLast(l.real); }
bool TakeError(List& l) { return list::TakeError(l.real); }
void ToFirst(List& l) { list::ToFirst(l.real); }
void ToLast(List& l) { list::ToLast(l.real); }
void Next(List& l) { list::Next(l.real); }
void InsertAfter(List& l, const ElementText& t) {
  list::InsertAfter(l.real, Real(t));
}
void InsertBefore(List& l, const ElementText& t) {
  list::InsertBefore(l.real, Real(t));
}

struct Implementation {
  using List = short_text::List;
  using ElementText = short_text::ElementText;
  static List Empty() { return List{list::EmptyList}; }
};

}  // namespace short_text

namespace {

TEST(RunProgramTest, AFailedReadIsToldApartInAShortTextRecord) {
  // The record cuts the marker ReadCurrent is given; it must still count
  // as unchanged, while a long text shows the record's real shortcoming.
  using Short = short_text::Implementation;
  EXPECT_FALSE(in_process::RunProgram<Short>(Steps({Operation::kReadCurrent})));
  const Program long_text = {{Operation::kInsertAfter, "abcdefghij"},
                             {Operation::kReadCurrent, ""}};
  const auto difference = in_process::RunProgram<Short>(long_text);
  ASSERT_TRUE(difference);
  EXPECT_EQ(difference->actual, "\"abcdefgh\"");
}

TEST(ShrinkTest, LeavesASmallProgramFromWhichNoStepCanGo) {
  using Faulty = arrival::Implementation;
  std::mt19937_64 random(1);
  Program failing;
  while (failing.empty()) {
    Program program = model::RandomProgram(random, 60);
    if (in_process::RunProgram<Faulty>(program)) failing = std::move(program);
  }
  in_process::Runner<Faulty> runner;
  const deep::Difference original = *in_process::RunProgram<Faulty>(failing);
  const Program shrunk = deep::Shrink(runner, failing, original).program;
  const deep::Target target = deep::TargetOf(failing, original);
  ASSERT_TRUE(deep::StillFails(runner, shrunk, target));
  // Two elements and a step onto the second: nothing less shows the fault.
  EXPECT_EQ(shrunk.size(), 3u);
  for (std::size_t i = 0; i < shrunk.size(); ++i) {
    Program without = shrunk;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
    EXPECT_FALSE(deep::StillFails(runner, without, target)) << "step " << i + 1;
  }
  const auto difference = in_process::RunProgram<Faulty>(shrunk);
  EXPECT_EQ(shrunk[difference->step].operation, Operation::kNext);
  EXPECT_EQ(difference->expected, "törölve");
  EXPECT_EQ(difference->actual, "beállítva");
}

// The shrinker drops every list a fault does not need: a fault of one list
// is shown on list a alone, a cursor all lists share on two.
template <typename Faulty>
Program ShrunkFromTwoLists(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  Program failing;
  while (failing.empty()) {
    Program program = model::RandomProgram(random, 60, 2);
    if (model::UsesSeveralLists(program) &&
        in_process::RunProgram<Faulty>(program)) {
      failing = std::move(program);
    }
  }
  in_process::Runner<Faulty> runner;
  const deep::Difference original = *in_process::RunProgram<Faulty>(failing);
  return deep::Shrink(runner, failing, original).program;
}

TEST(ShrinkTest, DropsTheListsAFaultDoesNotNeed) {
  const Program alone = ShrunkFromTwoLists<arrival::Implementation>(2);
  EXPECT_FALSE(model::UsesSeveralLists(alone));
  EXPECT_EQ(alone.size(), 3u);
  const Program shared = ShrunkFromTwoLists<shared_cursor::Implementation>(3);
  EXPECT_TRUE(model::UsesSeveralLists(shared));
  // Without either list's steps the lists agree with the model.
  for (const std::uint8_t list : {0, 1}) {
    Program one;
    std::ranges::copy_if(
        shared, std::back_inserter(one),
        [list](const model::Step& s) { return s.list == list; });
    for (model::Step& step : one) step.list = 0;
    EXPECT_FALSE(in_process::RunProgram<shared_cursor::Implementation>(one));
  }
}

// list/ as the deep check sees it when built with it.
struct Ours {
  using List = list::List;
  using ElementText = list::ElementText;
  static List Empty() { return list::EmptyList; }
};

TEST(RunProgramTest, ListTypeOfThisProjectAgreesWithTheModel) {
  std::mt19937_64 random(3);
  for (int i = 0; i < 500; ++i) {
    const auto difference =
        in_process::RunProgram<Ours>(model::RandomProgram(random, 60));
    ASSERT_FALSE(difference) << difference->what << ": " << difference->actual;
  }
}

// The fields the judge's model digest reads, as the server would say.
template <typename Implementation>
wire::Names FieldNames() {
  using List = typename Implementation::List;
  wire::Names names;
  names.error_field = serve::HasErrorField<List>;
  names.count_field = serve::HasCountField<List>;
  names.link_fields = serve::HasDataModelFields<List>;
  return names;
}

// The server's running digests of a program and the judge's of the model
// first differ exactly at the step where the step-by-step comparison finds
// the first difference: a batch then misses no fault, blames none that is
// not there, and names the step.
template <typename Implementation>
void ExpectDigestsAgreeWithTheComparison(std::uint64_t seed,
                                         std::size_t lists = 1) {
  std::mt19937_64 random(seed);
  int differing = 0;
  for (int i = 0; i < 300; ++i) {
    const Program program = model::RandomProgram(random, 60, lists);
    const auto difference = in_process::RunProgram<Implementation>(program);
    const std::vector<std::uint64_t> seen =
        in_process::BatchDigests<Implementation>(program);
    const std::vector<std::uint64_t> expected =
        deep::ModelDigests(program, FieldNames<Implementation>(), {});
    const auto first = std::ranges::mismatch(seen, expected).in1;
    ASSERT_EQ(first == seen.end(), !difference) << "program " << i;
    if (difference) {
      ++differing;
      EXPECT_EQ(static_cast<std::size_t>(first - seen.begin()),
                difference->step)
          << "program " << i;
    }
  }
  if (!std::is_same_v<Implementation, Ours>) {
    EXPECT_GT(differing, 0) << "no program shows the fault";
  }
}

TEST(DigestTest, AgreesWithTheComparisonForACorrectListWithItsFields) {
  ExpectDigestsAgreeWithTheComparison<Ours>(5);
}

TEST(DigestTest, AgreesWithTheComparisonForAFaultyListWithoutFields) {
  ExpectDigestsAgreeWithTheComparison<arrival::Implementation>(6);
}

TEST(DigestTest, AgreesWithTheComparisonForAFaultInTheLinks) {
  ExpectDigestsAgreeWithTheComparison<cursor_stays::Implementation>(7);
}

TEST(DigestTest, AgreesWithTheComparisonOnSeveralLists) {
  ExpectDigestsAgreeWithTheComparison<Ours>(8, 3);
  ExpectDigestsAgreeWithTheComparison<cursor_stays::Implementation>(9, 2);
  ExpectDigestsAgreeWithTheComparison<shared_cursor::Implementation>(10, 2);
}

// A long program, read sparingly, still blames the step that breaks the
// rule: the insertion that does not count, not the Length that shows it;
// in a batch and step by step alike.
TEST(DigestTest, ALongProgramBlamesTheStepThatBreaksTheRule) {
  using Faulty = count_stops_early::Implementation;
  for (const Program& program : model::LongPrograms()) {
    EXPECT_FALSE(in_process::RunProgram<Ours>(program));
    EXPECT_EQ(in_process::BatchDigests<Ours>(program),
              deep::ModelDigests(program, FieldNames<Ours>(), {}));
    const auto insertion = std::ranges::find(program, Operation::kInsertBefore,
                                             &model::Step::operation);
    const auto difference = in_process::RunProgram<Faulty>(program);
    if (insertion == program.end()) {
      EXPECT_FALSE(difference);
      continue;
    }
    ASSERT_TRUE(difference);
    const auto step = static_cast<std::size_t>(insertion - program.begin());
    EXPECT_EQ(difference->step, step);
    EXPECT_EQ(deep::RuleOf(program, *difference), model::Rule::kInsertCounts);
    const std::vector<std::uint64_t> seen =
        in_process::BatchDigests<Faulty>(program);
    const std::vector<std::uint64_t> expected =
        deep::ModelDigests(program, FieldNames<Faulty>(), {});
    EXPECT_EQ(std::ranges::mismatch(seen, expected).in1 - seen.begin(),
              static_cast<std::ptrdiff_t>(step));
  }
}

// An insertion with elements but no current element: its place is the
// list type's choice, the three conditions the rules set are not.
struct PastTheEndCase {
  std::string name;
  std::optional<deep::Difference> (*run)(const Program&);
  std::optional<model::Rule> broken;  // none: it agrees
  friend void PrintTo(const PastTheEndCase& c, std::ostream* os) {
    *os << c.name;
  }
};

class PastTheEndTest : public testing::TestWithParam<PastTheEndCase> {};

TEST_P(PastTheEndTest, ChecksTheConditionsAndNeverThePlace) {
  const Program program = {
      {Operation::kReset, ""},         {Operation::kInsertAfter, "a"},
      {Operation::kInsertAfter, "b"},  {Operation::kNext, ""},
      {Operation::kInsertBefore, "c"}, {Operation::kReadCurrent, ""},
      {Operation::kLength, ""}};
  ASSERT_TRUE(model::IsJudged(program));
  const auto difference = GetParam().run(program);
  ASSERT_EQ(difference.has_value(), GetParam().broken.has_value())
      << (difference ? difference->actual : "");
  if (!difference) return;
  EXPECT_EQ(difference->step, 4u);
  EXPECT_EQ(deep::RuleOf(program, *difference), *GetParam().broken);
}

using past_the_end::Kind;
template <Kind k>
constexpr auto kRunPastTheEnd =
    &in_process::RunProgram<past_the_end::Implementation<k>>;

INSTANTIATE_TEST_SUITE_P(
    Insertions, PastTheEndTest,
    testing::Values(
        PastTheEndCase{"ItsOwnPlace", kRunPastTheEnd<Kind::kGoesFirst>,
                       std::nullopt},
        PastTheEndCase{"LinkedFromNowhere",
                       kRunPastTheEnd<Kind::kLinkedFromNowhere>,
                       model::Rule::kInsertWithoutCurrent},
        PastTheEndCase{"CursorStaysOff", kRunPastTheEnd<Kind::kNoCurrent>,
                       model::Rule::kInsertWithoutCurrent},
        PastTheEndCase{"NoBackLink", kRunPastTheEnd<Kind::kNoBackLink>,
                       model::Rule::kBackLinks}),
    tests::CaseName());

// A batch's digests follow the place the list type was seen to choose, so
// that its programs need not run again step by step.
TEST(DigestTest, FollowTheOpenPlaceTheListTypeChose) {
  using GoesFirst = past_the_end::Implementation<Kind::kGoesFirst>;
  const Program program = {{Operation::kInsertAfter, "a"},
                           {Operation::kNext, ""},
                           {Operation::kInsertAfter, "b"},
                           {Operation::kReadCurrent, ""}};
  const wire::Names names = FieldNames<GoesFirst>();
  const std::vector<std::uint64_t> seen =
      in_process::BatchDigests<GoesFirst>(program);
  model::OpenPlaces places;
  EXPECT_NE(deep::ModelDigests(program, names, places), seen);
  model::ModelList after;
  for (std::size_t i = 0; i < 3; ++i) model::ModelAnswer(after, program[i]);
  GoesFirst::List list = GoesFirst::Empty();
  wire::Observation observed;
  for (std::size_t i = 0; i < 3; ++i) {
    serve::Observe<GoesFirst>(list, program[i], true, 8, observed);
  }
  ASSERT_TRUE(observed.fields);
  ASSERT_TRUE(
      deep::LearnOpenPlace(after, program[2], *observed.fields, places));
  EXPECT_EQ(places.after, model::OpenPlace::kFirst);
  EXPECT_EQ(deep::ModelDigests(program, names, places), seen);
}

}  // namespace
