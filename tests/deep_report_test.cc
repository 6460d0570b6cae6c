// What the deep check shows a student: the list drawn from its fields,
// every way its links can be broken, the rule each difference names, the
// texts the shrinker leaves, the saved programs' lines and the C++ it
// writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "deep/build_server.h"
#include "deep/isolation.h"
#include "deep/links.h"
#include "deep/replay.h"
#include "deep/report.h"
#include "deep/run.h"
#include "deep/saved.h"
#include "deep/search.h"
#include "deep/shrink.h"
#include "kit/build.h"
#include "list/list.h"
#include "model/articles.h"
#include "model/picture.h"
#include "model/program.h"
#include "model/random_program.h"
#include "model/rules.h"
#include "model/sketch.h"
#include "tests/case_name.h"
#include "tests/in_process.h"
#include "undertest/element_texts.h"
#include "wire/names.h"

// A list type with the data model's fields, whose links a test can break.
namespace fields {

struct Node {
  std::string value;
  Node* next = nullptr;
  Node* previous = nullptr;
};
struct List {
  Node* first = nullptr;
  Node* current = nullptr;
  bool error = false;
  int count = 0;
};

}  // namespace fields

namespace {

using model::Operation;
using model::Program;

// Elements "a", "b", "c", ... linked both ways, the cursor on one of them.
struct Chain {
  std::vector<std::unique_ptr<fields::Node>> nodes;
  std::unique_ptr<fields::Node> outside =
      std::make_unique<fields::Node>(fields::Node{"z"});
  fields::List list;

  Chain(std::size_t size, std::optional<std::size_t> cursor) {
    for (std::size_t i = 0; i < size; ++i) {
      nodes.push_back(std::make_unique<fields::Node>(
          fields::Node{std::string(1, static_cast<char>('a' + i))}));
      if (i > 0) {
        nodes[i - 1]->next = nodes[i].get();
        nodes[i]->previous = nodes[i - 1].get();
      }
    }
    list.first = size > 0 ? nodes[0].get() : nullptr;
    list.current = cursor ? nodes[*cursor].get() : nullptr;
    list.count = static_cast<int>(size);
  }
  fields::Node& operator[](std::size_t i) { return *nodes[i]; }
};

model::ModelList ThreeOnTheSecond() {
  return model::ModelList{{"a", "b", "c"}, 1, false, 3};
}

// Where each element's next and previous lead, as the page draws them.
using Links = std::vector<std::pair<long long, long long>>;
const Links kSound = {{1, model::kLinkEmpty}, {2, 0}, {model::kLinkEmpty, 1}};

struct PictureCase {
  std::string name;
  void (*breaks)(Chain&);
  std::vector<std::string> lines;
  Links links = kSound;
  long long current = 1;
};

class PictureTest : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, DrawsTheListAsItsFieldsAre) {
  Chain chain(3, 1);
  GetParam().breaks(chain);
  EXPECT_EQ(in_process::DrawnFields(chain.list, chain.list.count,
                                    chain.list.error, 6),
            GetParam().lines);
  const model::Sketch sketch = in_process::SketchOfFields(chain.list, 6);
  Links links;
  for (const model::Sketch::Element& element : sketch.elements) {
    links.emplace_back(element.next, element.previous);
  }
  EXPECT_EQ(links, GetParam().links);
  EXPECT_EQ(sketch.current, GetParam().current);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PictureTest,
    testing::Values(
        PictureCase{"Empty",
                    [](Chain& chain) { chain.list = fields::List{}; },
                    {"  (nincs eleme)", "  count: 0, hibajelző: törölve"},
                    {},
                    model::kLinkEmpty},
        PictureCase{"Sound",
                    [](Chain&) {},
                    {"  1. \"a\"", "> 2. \"b\"", "  3. \"c\"",
                     "  count: 3, hibajelző: törölve"}},
        PictureCase{"PreviousElsewhere",
                    [](Chain& chain) { chain[2].previous = &chain[0]; },
                    {"  1. \"a\"", "> 2. \"b\"", "  3. \"c\"  previous: az 1.",
                     "  count: 3, hibajelző: törölve"},
                    {{1, model::kLinkEmpty}, {2, 0}, {model::kLinkEmpty, 0}}},
        PictureCase{
            "FirstHasAPrevious",
            [](Chain& chain) { chain[0].previous = chain.outside.get(); },
            {"  1. \"a\"  previous: a láncon kívüli elem", "> 2. \"b\"",
             "  3. \"c\"", "  count: 3, hibajelző: törölve"},
            {{1, model::kLinkOutside}, {2, 0}, {model::kLinkEmpty, 1}}},
        PictureCase{
            "Cycle",
            [](Chain& chain) { chain[2].next = &chain[0]; },
            {"  1. \"a\"", "> 2. \"b\"", "  3. \"c\"  next: az 1. (kör)",
             "  count: 3, hibajelző: törölve"},
            {{1, model::kLinkEmpty}, {2, 0}, {0, 1}}},
        PictureCase{"CursorOutsideTheChain",
                    [](Chain& chain) {
                      chain.list.current = chain.outside.get();
                      chain.list.error = true;
                    },
                    {"  1. \"a\"", "  2. \"b\"", "  3. \"c\"",
                     "> a current a láncon kívüli elem",
                     "  count: 3, hibajelző: beállítva"},
                    kSound,
                    model::kLinkOutside},
        PictureCase{
            "NoCursor",
            [](Chain& chain) { chain.list.current = nullptr; },
            {"  1. \"a\"", "  2. \"b\"", "  3. \"c\"",
             "  (nincs aktuális elem)", "  count: 3, hibajelző: törölve"},
            kSound,
            model::kLinkEmpty}),
    tests::CaseName());

TEST(PictureTest, SetsTheTwoSideBySideOrOneAboveTheOther) {
  const std::vector<std::string> left = {"> 1. \"a\"", "  count: 1"};
  const std::vector<std::string> right = {"  (nincs eleme)"};
  EXPECT_EQ(model::Picture("elvárt:", left, "kapott:", right),
            "  elvárt:" + std::string(31, ' ') + "kapott:\n" + "  > 1. \"a\"" +
                std::string(30, ' ') + "  (nincs eleme)\n" + "    count: 1\n");
  const std::vector<std::string> wide = {
      "  1. " + model::ShortQuoted(std::string(300, 'x')) +
      "  previous: a láncon kívüli elem"};
  EXPECT_EQ(
      model::Picture("elvárt:", left, "kapott:", wide),
      "  elvárt:\n  > 1. \"a\"\n    count: 1\n  kapott:\n  " + wide[0] + "\n");
}

TEST(PictureTest, CutsALongTextAndGivesItsLength) {
  EXPECT_EQ(model::ShortQuoted(std::string(20, 'a')),
            "\"" + std::string(20, 'a') + "\"");
  EXPECT_EQ(model::ShortQuoted(std::string(300, 'a')),
            "\"aaaaaaaaaa…\" (300 karakter)");
  EXPECT_EQ(model::ShortQuoted("a\"b\\"), "\"a\\x22b\\x5c\"");
}

struct LinkCase {
  std::string name;
  void (*breaks)(Chain&, model::ModelList&);
  model::LinkFault fault;
  std::string words;
};

class LinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkTest, FindsTheFirstBrokenLink) {
  Chain chain(3, 1);
  model::ModelList expected = ThreeOnTheSecond();
  GetParam().breaks(chain, expected);
  const auto difference = in_process::CompareWithModel(chain.list, expected);
  ASSERT_TRUE(difference);
  EXPECT_EQ(difference->fault, GetParam().fault);
  EXPECT_EQ(difference->words, GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, LinkTest,
    testing::Values(
        LinkCase{"FirstHasAPrevious",
                 [](Chain& chain, model::ModelList&) {
                   chain[0].previous = &chain[2];
                 },
                 model::LinkFault::kFirstHasPrevious,
                 "az első elem previous mezője nem üres"},
        LinkCase{"WrongPrevious",
                 [](Chain& chain, model::ModelList&) {
                   chain[2].previous = &chain[0];
                 },
                 model::LinkFault::kBackLink,
                 "a 2. elem után: next.previous nem maga az elem"},
        LinkCase{
            "WrongNextIntoACycle",
            [](Chain& chain, model::ModelList&) { chain[2].next = &chain[1]; },
            model::LinkFault::kTooManyOrCycle,
            "a 3. elem next mezője a 2. elemre mutat vissza (kör)"},
        LinkCase{
            "NextToItself",
            [](Chain& chain, model::ModelList&) { chain[1].next = &chain[1]; },
            model::LinkFault::kTooManyOrCycle,
            "a 2. elem next mezője önmagára mutat (kör)"},
        LinkCase{"TooMany",
                 [](Chain&, model::ModelList& expected) {
                   expected = {{"a", "b"}, 1, false, 2};
                 },
                 model::LinkFault::kTooManyOrCycle,
                 "a next mezők mentén több mint 2 elem van"},
        LinkCase{"TooFew",
                 [](Chain&, model::ModelList& expected) {
                   expected = {{"a", "b", "c", "d"}, 1, false, 4};
                 },
                 model::LinkFault::kElementCount,
                 "a next mezők mentén 3 elem van, a modellben 4"},
        LinkCase{"WrongText",
                 [](Chain& chain, model::ModelList&) { chain[1].value = "x"; },
                 model::LinkFault::kText, "a 2. elem \"x\", a modellben \"b\""},
        LinkCase{"TextsInAnotherOrder",
                 [](Chain& chain, model::ModelList&) {
                   std::swap(chain[0].value, chain[1].value);
                 },
                 model::LinkFault::kOrder,
                 "az 1. elem \"b\", a modellben \"a\""},
        LinkCase{"CurrentMissing",
                 [](Chain& chain, model::ModelList&) {
                   chain.list.current = nullptr;
                 },
                 model::LinkFault::kNoCurrent,
                 "nincs aktuális elem, a modellben a kurzor a 2. elemen áll"},
        LinkCase{"CurrentWrong",
                 [](Chain& chain, model::ModelList&) {
                   chain.list.current = &chain[2];
                 },
                 model::LinkFault::kCursorElsewhere,
                 "a kurzor a 3. elemen áll, a modellben a 2. elemen"},
        LinkCase{
            "CurrentWhereTheModelHasNone",
            [](Chain&, model::ModelList& expected) { expected.cursor.reset(); },
            model::LinkFault::kCursorElsewhere,
            "a kurzor a 2. elemen áll, a modellben nincs aktuális elem"},
        LinkCase{"CurrentOutsideTheChain",
                 [](Chain& chain, model::ModelList&) {
                   chain.list.current = chain.outside.get();
                 },
                 model::LinkFault::kCurrentOutside,
                 "az aktuális elem nincs a listában"},
        LinkCase{
            "ErrorField",
            [](Chain& chain, model::ModelList&) { chain.list.error = true; },
            model::LinkFault::kErrorField,
            "az error mező (a hibajelző) igaz, a modellben hamis"},
        LinkCase{"CountField",
                 [](Chain& chain, model::ModelList&) { chain.list.count = 2; },
                 model::LinkFault::kCountField,
                 "a count mező (az elemszám) 2, a modellben 3"}),
    tests::CaseName());

// Nodes without a previous link: not the data model, so its links are not
// compared; what its operations answer still is.
namespace partial {

struct Node {
  list::ElementText value;
  Node* next = nullptr;
};
struct List {
  Node* first = nullptr;
  Node* current = nullptr;
  bool error = false;
};
using ElementText = list::ElementText;

bool IsEmpty(List l) { return l.first == nullptr; }
int Length(List) { return 0; }  // no count at all
void ReadCurrent(List& l, ElementText& t) {
  if (l.current == nullptr) {
    l.error = true;
  } else {
    t = l.current->value;
  }
}
bool IsFirst(List& l) { return l.current == l.first; }
bool IsLast(List& l) {
  return l.current != nullptr && l.current->next == nullptr;
}
bool TakeError(List& l) { return std::exchange(l.error, false); }
void ToFirst(List& l) { l.current = l.first; }
void ToLast(List&) {}
void Next(List&) {}
void InsertAfter(List& l, const ElementText& t) {
  static Node nodes[8];
  static int used = 0;
  Node* node = &nodes[used++ % 8];
  *node = Node{t};
  l.first = l.current = node;
}
void InsertBefore(List& l, const ElementText& t) { InsertAfter(l, t); }

struct Implementation {
  using List = partial::List;
  using ElementText = partial::ElementText;
  static List Empty() { return {}; }
};

}  // namespace partial

TEST(LinkTest, AListWithSomeFieldsIsComparedWhereItCanBe) {
  static_assert(!serve::HasDataModelFields<partial::List>);
  static_assert(serve::HasErrorField<partial::List>);
  const auto difference = in_process::RunProgram<partial::Implementation>(
      {{Operation::kInsertAfter, "a"}, {Operation::kLength, ""}});
  ASSERT_TRUE(difference);
  EXPECT_EQ(difference->step, 1u);
  EXPECT_EQ(difference->actual, "0");
  EXPECT_EQ(difference->picture,
            "  (az elemei nem rajzolhatók ki: ehhez a first,\n"
            "  current, next, previous és value mező kellene;\n"
            "  a hiányuk nem hiba)\n"
            "  count: 0, hibajelző: törölve\n");
}

TEST(LinkTest, ASoundListAgrees) {
  Chain chain(3, 1);
  EXPECT_FALSE(in_process::CompareWithModel(chain.list, ThreeOnTheSecond()));
  Chain empty(0, std::nullopt);
  EXPECT_FALSE(in_process::CompareWithModel(empty.list, model::ModelList{}));
}

// Which rule a difference names: by the operation, the state before it and
// what differed.
struct RuleCase {
  std::string name;
  Program program;  // the last step differs
  deep::Aspect aspect;
  model::LinkFault fault;
  model::Rule rule;
};

class RuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(RuleTest, NamesTheRuleTheStepBreaks) {
  deep::Difference difference;
  difference.step = GetParam().program.size() - 1;
  difference.aspect = GetParam().aspect;
  difference.link_fault = GetParam().fault;
  EXPECT_EQ(deep::RuleOf(GetParam().program, difference), GetParam().rule);
  EXPECT_FALSE(model::RuleSentence(GetParam().rule).empty());
}

const Program kOne = {{Operation::kInsertAfter, "a"}};

Program Then(Program program, Operation operation) {
  program.push_back({operation, ""});
  return program;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RuleTest,
    testing::Values(
        RuleCase{"ReadWithoutCurrentAnswers",
                 {{Operation::kReadCurrent, ""}},
                 deep::Aspect::kAnswer,
                 {},
                 model::Rule::kReadWithoutCurrent},
        RuleCase{"ReadAnswers",
                 Then(kOne, Operation::kReadCurrent),
                 deep::Aspect::kAnswer,
                 {},
                 model::Rule::kReadCurrent},
        RuleCase{"IsFirstOnEmptyFlags",
                 {{Operation::kIsFirst, ""}},
                 deep::Aspect::kFlag,
                 {},
                 model::Rule::kCursorQuestionOnEmpty},
        RuleCase{"NextOntoTheLastKeepsTheFlag",
                 Then(Then(Program{{Operation::kInsertAfter, "a"},
                                   {Operation::kInsertAfter, "b"}},
                           Operation::kToFirst),
                      Operation::kNext),
                 deep::Aspect::kFlag,
                 {},
                 model::Rule::kFlagKept},
        RuleCase{"NextPastTheLastFlags",
                 Then(kOne, Operation::kNext),
                 deep::Aspect::kFlag,
                 {},
                 model::Rule::kNextPastLast},
        RuleCase{"TakeErrorClears",
                 Then(kOne, Operation::kTakeError),
                 deep::Aspect::kFlag,
                 {},
                 model::Rule::kTakeError},
        RuleCase{"EmptyListClears",
                 {{Operation::kIsFirst, ""}, {Operation::kReset, ""}},
                 deep::Aspect::kFlag,
                 {},
                 model::Rule::kEmptyList},
        RuleCase{"InsertBeforeCounts",
                 {{Operation::kInsertBefore, "a"}},
                 deep::Aspect::kLinks,
                 model::LinkFault::kCountField,
                 model::Rule::kInsertCounts},
        RuleCase{"InsertAfterLeavesTheCursor",
                 Program{{Operation::kInsertAfter, "a"},
                         {Operation::kInsertAfter, "b"}},
                 deep::Aspect::kLinks, model::LinkFault::kCursorElsewhere,
                 model::Rule::kInsertAfter},
        RuleCase{"InsertCutsTheText",
                 {{Operation::kInsertAfter, std::string(300, 'x')}},
                 deep::Aspect::kLinks,
                 model::LinkFault::kText,
                 model::Rule::kInsertCopiesText},
        RuleCase{"ToLastMovesTheCursor", Then(kOne, Operation::kToLast),
                 deep::Aspect::kLinks, model::LinkFault::kNoCurrent,
                 model::Rule::kToLast},
        RuleCase{"ABrokenBackLink", Then(kOne, Operation::kIsEmpty),
                 deep::Aspect::kLinks, model::LinkFault::kBackLink,
                 model::Rule::kBackLinks},
        RuleCase{"AnInspectionChangesTheList", Then(kOne, Operation::kLength),
                 deep::Aspect::kLinks, model::LinkFault::kElementCount,
                 model::Rule::kInspectionsKeepList}),
    tests::CaseName());

TEST(RuleTest, AStepThatDoesNotReturnBreaksTheRuleThatAllReturn) {
  deep::Difference crash;
  crash.failure = deep::Failure::kCrashed;
  EXPECT_EQ(deep::RuleOf(kOne, crash), model::Rule::kReturns);
  crash.failure = deep::Failure::kSanitizer;
  EXPECT_EQ(deep::RuleOf(kOne, crash), model::Rule::kOwnMemory);
}

}  // namespace

// list/ with one fault: the list type keeps list/'s fields, so that its
// links are compared and drawn.
#define LISTCHECK_FAULTY_LIST(name, insert_after)                        \
  namespace name {                                                       \
  struct List : list::List {};                                           \
  using ElementText = list::ElementText;                                 \
  bool IsEmpty(List l) { return list::IsEmpty(l); }                      \
  std::int16_t Length(List l) { return list::Length(l); }                \
  void ReadCurrent(List& l, ElementText& t) { list::ReadCurrent(l, t); } \
  bool IsFirst(List& l) { return list::IsFirst(l); }                     \
  bool IsLast(List& l) { return list::IsLast(l); }                       \
  bool TakeError(List& l) { return list::TakeError(l); }                 \
  void ToFirst(List& l) { list::ToFirst(l); }                            \
  void ToLast(List& l) { list::ToLast(l); }                              \
  void Next(List& l) { list::Next(l); }                                  \
  void InsertAfter(List& l, const ElementText& t) insert_after           \
      void InsertBefore(List& l, const ElementText& t) {                 \
    list::InsertBefore(l, t);                                            \
  }                                                                      \
  struct Implementation {                                                \
    using List = name::List;                                             \
    using ElementText = list::ElementText;                               \
    static List Empty() { return List{list::EmptyList}; }                \
  };                                                                     \
  }

// An InsertAfter that leaves the cursor where it was.
LISTCHECK_FAULTY_LIST(stays, {
  list::ListNode* const was = l.current;
  list::InsertAfter(l, t);
  if (was != nullptr) l.current = was;
})

// An InsertAfter that keeps only 200 characters of a text.
LISTCHECK_FAULTY_LIST(cuts, {
  ElementText cut = t;
  cut.length = std::min<std::uint8_t>(cut.length, 200);
  list::InsertAfter(l, cut);
})

// An InsertAfter that drops the last of the 255 characters an element
// holds.
LISTCHECK_FAULTY_LIST(cuts_full, {
  ElementText cut = t;
  cut.length = std::min<std::uint8_t>(cut.length, 254);
  list::InsertAfter(l, cut);
})

#undef LISTCHECK_FAULTY_LIST

namespace {

template <typename Implementation>
deep::Shrunk ShrinkFirstFailure(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  for (;;) {
    const Program program = model::RandomProgram(random, 60);
    if (const auto difference =
            in_process::RunProgram<Implementation>(program)) {
      in_process::Runner<Implementation> runner;
      return deep::Shrink(runner, program, *difference);
    }
  }
}

TEST(ShrinkTextsTest, KeepsTheElementsTextsApart) {
  const deep::Shrunk shrunk = ShrinkFirstFailure<stays::Implementation>(1);
  // Two insertions after one another: the second leaves the cursor on the
  // first, and the texts say which is which.
  ASSERT_EQ(shrunk.program.size(), 2u);
  EXPECT_TRUE(model::IsInsertion(shrunk.program[0].operation));
  EXPECT_EQ(shrunk.program[0].text, "a");
  EXPECT_EQ(shrunk.program[1], (model::Step{Operation::kInsertAfter, "b"}));
  EXPECT_EQ(shrunk.difference.aspect, deep::Aspect::kLinks);
  EXPECT_EQ(shrunk.difference.picture,
            "> 1. \"a\"\n  2. \"b\"\n  count: 2, hibajelző: törölve\n");
  EXPECT_EQ(deep::RuleOf(shrunk.program, shrunk.difference),
            model::Rule::kInsertAfter);
}

TEST(ShrinkTextsTest, KeepsATextAsLongAsTheFaultNeedsIt) {
  const deep::Shrunk shrunk = ShrinkFirstFailure<cuts::Implementation>(1);
  ASSERT_FALSE(shrunk.program.empty());
  const model::Step& insertion = shrunk.program[shrunk.difference.step];
  ASSERT_EQ(insertion.operation, Operation::kInsertAfter);
  // Halved while it still shows the cut: more than 200, at most 300.
  EXPECT_GT(insertion.text.size(), 200u);
  EXPECT_LE(insertion.text.size(), 300u);
  EXPECT_EQ(shrunk.program.size(), 1u);
}

// A text longer than an element holds shrinks to the 255 characters the
// fault needs, and the replay's fragment writes it as the record holds it.
TEST(ShrinkTextsTest, CutsALongerTextToWhatAnElementHolds) {
  const Program program = {{Operation::kReset, ""},
                           {Operation::kInsertAfter, std::string(280, 'x')},
                           {Operation::kReadCurrent, ""}};
  const auto difference =
      in_process::RunProgram<cuts_full::Implementation>(program);
  ASSERT_TRUE(difference);
  in_process::Runner<cuts_full::Implementation> runner;
  const deep::Shrunk shrunk = deep::Shrink(runner, program, *difference);
  ASSERT_EQ(shrunk.program.size(), 1u);
  EXPECT_EQ(shrunk.program[0].text, std::string(255, 'x'));
  wire::Names names;
  names.text_shape = undertest::ShapeOf<list::ElementText>();
  names.length_first = true;
  names.empty_list = "EmptyList";
  const std::string fragment =
      deep::ReplayFragment(program, *difference, names);
  EXPECT_NE(fragment.find("ElementText{255, {'x'"), std::string::npos)
      << fragment;
}

TEST(ShrinkTextsTest, NamesTextsInTheOrderTheyAreInserted) {
  EXPECT_EQ(deep::Label(0), "a");
  EXPECT_EQ(deep::Label(25), "z");
  EXPECT_EQ(deep::Label(26), "27");
  const Program program = {{Operation::kInsertAfter, "xyz"},
                           {Operation::kNext, ""},
                           {Operation::kInsertBefore, ""},
                           {Operation::kInsertBefore, "q"}};
  EXPECT_EQ(deep::Labelled(program),
            (Program{{Operation::kInsertAfter, "a"},
                     {Operation::kNext, ""},
                     {Operation::kInsertBefore, "b"},
                     {Operation::kInsertBefore, "c"}}));
}

struct LineCase {
  std::string name;
  std::string line;
  bool valid;
};

class SavedLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(SavedLineTest, ReadsOnlyProgramsTheRulesDecide) {
  const auto program = deep::ParseProgram(GetParam().line);
  EXPECT_EQ(program.has_value(), GetParam().valid);
  if (program) {
    EXPECT_EQ(deep::ProgramLine(*program), GetParam().line);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SavedLineTest,
    testing::Values(
        LineCase{"Steps", "InsertAfter(\"a\") Next ReadCurrent TakeError",
                 true},
        LineCase{"Escapes", "InsertBefore(\"a b\\x22\\x5c\\x0a\") IsLast",
                 true},
        LineCase{"EmptyText", "InsertAfter(\"\") EmptyList IsEmpty", true},
        LineCase{"UnknownOperation", "InsertAfter(\"a\") Previous", false},
        LineCase{"TextNotClosed", "InsertAfter(\"a) Next", false},
        LineCase{"BadEscape", "InsertAfter(\"\\xg1\")", false},
        LineCase{"NoText", "InsertAfter Next", false},
        LineCase{"TextOnAMove", "Next(\"a\")", false},
        LineCase{"NotDecided", "InsertAfter(\"a\") Next IsFirst", false},
        LineCase{"Nothing", "", false},
        LineCase{"RunsOfALongProgram",
                 "EmptyList InsertAfter(\"a\")*1200 ToFirst Next*1199 "
                 "IsLast",
                 true},
        LineCase{"TwoLists",
                 "InsertAfter(\"a\") b.EmptyList b.InsertBefore(\"b\") "
                 "ReadCurrent b.Length",
                 true},
        LineCase{"NoSuchList", "EmptyList d.EmptyList", false},
        LineCase{"NoTimes", "InsertAfter(\"a\")* Next", false},
        LineCase{"ZeroTimes", "InsertAfter(\"a\") Next*0", false},
        LineCase{"LongerThanAnyProgram", "InsertAfter(\"a\")*99999999999",
                 false}),
    tests::CaseName());

TEST(CxxLiteralTest, WritesBytesAsCompilersReadThem) {
  EXPECT_EQ(deep::CxxLiteral("ab"), "\"ab\"");
  EXPECT_EQ(deep::CxxLiteral("a\"b\\"), "\"a\\x22\" \"b\\x5c\"");
  // A hex escape would take the digit after it.
  EXPECT_EQ(deep::CxxLiteral("\x01"
                             "a"),
            "\"\\x01\" \"a\"");
  EXPECT_EQ(deep::CxxLiteral("\x01z"), "\"\\x01z\"");
  EXPECT_EQ(deep::CxxLiteral("?"
                             "?="),
            "\"\\x3f\\x3f=\"");
  EXPECT_EQ(deep::CxxLiteral("ő"), "\"ő\"");
}

struct SanitizerCase {
  std::string name;
  std::string output;
  std::string words;
};

class SanitizerTest : public ::testing::TestWithParam<SanitizerCase> {};

TEST_P(SanitizerTest, SaysWhatAndWhereInTheirSources) {
  EXPECT_EQ(deep::SanitizerFinding(GetParam().output, "/home/anna/lista/"),
            GetParam().words);
}

// An AddressSanitizer report, as the fenced server's output holds it.
std::string AddressReport(std::string_view kind, std::string_view access,
                          std::string_view freed) {
  std::string out =
      "=================================================\n"
      "==321==ERROR: AddressSanitizer: " +
      std::string(kind) +
      " on address 0x612000000448 at pc 0x55 bp 0x7f sp 0x7e\n"
      "READ of size 8 at 0x612000000448 thread T0\n" +
      std::string(access) + "\n";
  if (!freed.empty()) {
    out +=
        "0x612000000448 is located 8 bytes inside of 24-byte region\n"
        "freed by thread T0 here:\n" +
        std::string(freed) + "\n";
  }
  return out;
}

constexpr std::string_view kServeFrame =
    "    #1 0x5555 in serve::Main(int, char**) /work/kit/serve/serve.cc:186\n";

INSTANTIATE_TEST_SUITE_P(
    Reports, SanitizerTest,
    ::testing::Values(
        SanitizerCase{
            "UseAfterFreeNamesTheUseAndTheFree",
            AddressReport(
                "heap-use-after-free",
                "    #0 0x5555 in InsertAfter(List&, ElementText const&) "
                "/home/anna/lista/list.cpp:65\n" +
                    std::string(kServeFrame),
                "    #0 0x7fff in operator delete(void*, unsigned long) "
                "asan_new_delete.cpp:164\n"
                "    #1 0x5555 in Clear(List&) /home/anna/lista/list.cpp:90\n"),
            "felszabadított memória használata (heap-use-after-free), a "
            "lista-típus forrásában: list.cpp:65 (InsertAfter(List&, "
            "ElementText const&)), felszabadítva: list.cpp:90 (Clear(List&))"},
        SanitizerCase{
            "AnAccessOutsideTheirSourcesIsNotPlacedInAnother",
            AddressReport("heap-use-after-free", std::string(kServeFrame),
                          "    #1 0x5555 in Clear(List&) "
                          "/home/anna/lista/list.cpp:90\n"),
            "felszabadított memória használata (heap-use-after-free), "
            "felszabadítva: list.cpp:90 (Clear(List&))"},
        SanitizerCase{"AnOverflowHasNoFree",
                      AddressReport("heap-buffer-overflow",
                                    "    #0 0x5555 in ReadCurrent(List&) "
                                    "/home/anna/lista/list.cpp:40:12\n",
                                    ""),
                      "olvasás vagy írás a lefoglalt terület határán túl "
                      "(heap-buffer-overflow), a lista-típus forrásában: "
                      "list.cpp:40 (ReadCurrent(List&))"},
        SanitizerCase{"UndefinedBehaviourIsPlacedByItsLine",
                      "/home/anna/lista/list.cpp:12:5: runtime error: "
                      "signed integer overflow\n",
                      "nem definiált viselkedés: signed integer overflow "
                      "(list.cpp:12)"},
        SanitizerCase{"NoReportIsNothing", "Segmentation fault\n", ""}),
    tests::CaseName());

}  // namespace

// The commands a report prints run as printed: the folder after the
// options, one word for the shell whatever its letters, and after "--"
// where it looks like an option.
struct CommandCase {
  const char* name;
  deep::Invocation invocation;
  const char* options;
  const char* command;
};

class CommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandTest, NamesTheFolderAsTheShellTakesIt) {
  EXPECT_EQ(deep::Command(GetParam().invocation, GetParam().options),
            GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, CommandTest,
    testing::Values(
        CommandCase{"NoFolder",
                    {"listcheck-deep", "", ""},
                    "--seed 2",
                    "listcheck-deep --seed 2"},
        CommandCase{"PlainFolder",
                    {"listcheck-deep", "mine", ""},
                    "--seed 2",
                    "listcheck-deep --seed 2 mine"},
        CommandCase{"FolderWithSpaces",
                    {"listcheck-deep", "Kovács Éva's list", ""},
                    "--short 0",
                    "listcheck-deep --short 0 'Kovács Éva'\\''s list'"},
        CommandCase{"FolderLikeAnOption",
                    {"listcheck-deep", "-x", ""},
                    "",
                    "listcheck-deep -- -x"},
        CommandCase{"Settings",
                    {"'/opt/my kit/listcheck-deep'", "mine", "--header a.h"},
                    "--seed 1",
                    "'/opt/my kit/listcheck-deep' --seed 1 --header a.h mine"}),
    tests::CaseName());

// The build with the sanitizers names the folder, and where the run named
// none, the folder and header the server was built with.
TEST(SanitizerCommandTest, NamesTheFolderTheServerWasBuiltWith) {
  wire::Names names;
  names.include_dir = "/home/anna/lista";
  names.header = "lista.h";
  names.list_namespace = "sajat";
  EXPECT_EQ(deep::SanitizerCommand({"listcheck-deep", "", ""}, names),
            "listcheck-deep --sanitize --header lista.h --namespace sajat "
            "/home/anna/lista");
  EXPECT_EQ(deep::SanitizerCommand({"listcheck-deep", "lista", ""}, names),
            "listcheck-deep --sanitize lista");
  names.sanitized = true;
  EXPECT_EQ(deep::SanitizerCommand({"listcheck-deep", "lista", ""}, names), "");
}

// The builds are kept where the XDG base directories say, and a relative
// XDG_CACHE_HOME is ignored, as they say too.
TEST(CacheFolderTest, FollowsTheXdgBaseDirectories) {
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return value;
  };
  const std::optional<std::string> cache = saved("XDG_CACHE_HOME");
  const std::optional<std::string> home = saved("HOME");
  setenv("HOME", "/home/anna", 1);
  setenv("XDG_CACHE_HOME", "/var/cache/anna", 1);
  EXPECT_EQ(kit::CacheFolder(), "/var/cache/anna/listcheck");
  setenv("XDG_CACHE_HOME", "relative/cache", 1);
  EXPECT_EQ(kit::CacheFolder(), "/home/anna/.cache/listcheck");
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(kit::CacheFolder(), "/home/anna/.cache/listcheck");
  for (const auto& [name, value] :
       {std::pair{"XDG_CACHE_HOME", cache}, std::pair{"HOME", home}}) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
}

// The article the reports choose, by the number as it is spoken ("egy",
// "öt", "ötven", "ötszáz", "ezer", "egymillió" take "az"), and by a name's
// first letter.
TEST(ArticleTest, FollowsTheNumberAsItIsSpoken) {
  const std::vector<std::pair<std::uint64_t, std::string_view>> numbers = {
      {0, "a"},      {1, "az"},       {2, "a"},      {5, "az"},
      {10, "a"},     {11, "a"},       {15, "a"},     {43, "a"},
      {50, "az"},    {55, "az"},      {100, "a"},    {101, "a"},
      {500, "az"},   {1000, "az"},    {1580, "az"},  {2000, "a"},
      {5000, "az"},  {20564, "a"},    {32767, "a"},  {50000, "az"},
      {100000, "a"}, {1000000, "az"}, {2000000, "a"}};
  for (const auto& [number, article] : numbers) {
    EXPECT_EQ(model::Article(number), article) << number;
  }
  EXPECT_EQ(model::Numbered(5), "az 5.");
  EXPECT_EQ(model::Capital(model::Numbered(2)), "A 2.");
  EXPECT_EQ(model::ArticleBefore("lista.zip"), "a");
  EXPECT_EQ(model::ArticleBefore("egyik.zip"), "az");
  EXPECT_EQ(model::ArticleBefore("Őrs.zip"), "az");
  EXPECT_EQ(model::ArticleBefore("5-ös.zip"), "az");
  EXPECT_EQ(model::ArticleBefore("12.zip"), "a");
}

// The report's own sentences fit an 80-column terminal; a printed command
// and a line that quotes a text may be longer.
namespace fits {

bool MayBeLonger(const std::string& line) {
  const std::size_t start = line.find_first_not_of(' ');
  const std::string_view text =
      std::string_view(line).substr(start == std::string::npos ? 0 : start);
  for (const std::string_view command :
       {"listcheck-deep ", "g++ ", "Újra: ", "Kezdőérték: "}) {
    if (text.starts_with(command)) return true;
  }
  return line.find('"') != std::string::npos;
}

void ExpectFits(const std::string& report) {
  for (const std::string& line : model::SplitLines(report)) {
    if (MayBeLonger(line)) continue;
    EXPECT_LE(model::Columns(line), 80u) << line << "\nin:\n" << report;
  }
}

deep::FoundFault Steady(Program program, deep::Difference difference,
                        deep::Phase phase) {
  deep::FoundFault found;
  found.index = 6;
  found.phase = phase;
  found.short_steps = 4;
  found.fault.program = std::move(program);
  found.fault.difference = std::move(difference);
  return found;
}

}  // namespace fits

TEST(ReportWidthTest, EveryOwnLineFitsEightyColumns) {
  const Program flag = {{Operation::kReset, ""},
                        {Operation::kReadCurrent, ""},
                        {Operation::kTakeError, ""}};
  deep::Difference flag_differs{.step = 2,
                                .what = "a hibajelző a lépés után eltér",
                                .expected = "törölve",
                                .actual = "beállítva",
                                .aspect = deep::Aspect::kFlag};
  const Program insertion = {{Operation::kReset, ""},
                             {Operation::kInsertAfter, "a"},
                             {Operation::kInsertBefore, "b"}};
  deep::Difference count_differs{
      .step = 2,
      .what = "a lista a lépés után eltér",
      .expected = "",
      .actual = "a count mező (az elemszám) 1, a modellben 2",
      .aspect = deep::Aspect::kLinks,
      .link_fault = model::LinkFault::kCountField};
  const Program long_one = {{Operation::kReset, ""},
                            {Operation::kInsertAfter, "a"},
                            {Operation::kLength, ""}};
  deep::Difference crashed{.step = 2,
                           .what = "a lista-típus összeomlott",
                           .expected = "",
                           .actual = "memóriahiba (SIGSEGV)",
                           .failure = deep::Failure::kCrashed};
  deep::SearchResult result;
  result.faults = {fits::Steady(flag, flag_differs, deep::Phase::kShort),
                   fits::Steady(insertion, count_differs, deep::Phase::kRandom),
                   fits::Steady(long_one, crashed, deep::Phase::kLong)};
  deep::FoundFault unsteady =
      fits::Steady(flag, flag_differs, deep::Phase::kLists);
  unsteady.kind = deep::FaultKind::kUnsteady;
  deep::FoundFault lost;
  lost.kind = deep::FaultKind::kLostCrash;
  lost.index = 3;
  lost.last = 9;
  lost.phase = deep::Phase::kRandom;
  lost.ending = "memóriahiba (SIGSEGV)";
  wire::Names names;
  names.text_shape = undertest::ShapeOf<list::ElementText>();
  names.empty_list = "EmptyList";
  names.error_field = names.count_field = names.link_fields = true;
  names.sources = "list.cc";
  const deep::Invocation invocation{"listcheck-deep", "/tmp/a/list", ""};
  fits::ExpectFits(
      deep::FaultsReport(1, 20000, result, 2, names, "", invocation));
  result.faults = {unsteady, lost};
  fits::ExpectFits(
      deep::FaultsReport(1, 20000, result, 0, names, "replay.cpp", invocation));
  result = {};
  result.short_programs = 20564;
  result.steps = 614840;
  result.lists_programs = 2000;
  result.long_programs = 2;
  fits::ExpectFits(deep::AgreementReport(1, 20000, 4, result, 12, true));
  fits::ExpectFits(std::string(deep::kNoEmptyListNote));
  fits::ExpectFits(deep::CompilerWarnings("list.cc:3:5: warning: x"));
}
