// The title's centring, and the end of the program when memory runs out.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <ostream>
#include <string>

#include "checker/out_of_memory.h"
#include "checker/report.h"
#include "checker/texts.h"
#include "list/list.h"
#include "tests/case_name.h"

namespace {

struct IndentCase {
  const char* name;
  std::size_t length;
  std::size_t indent;
  friend void PrintTo(const IndentCase& c, std::ostream* os) { *os << c.name; }
};

class TitleIndentTest : public testing::TestWithParam<IndentCase> {};

// The text ends at column 40 + length / 2, the half rounded down: 27 characters end at 53, which
// leaves an indent of 26. One longer than its field, as 81 is against 80, gets 0 and not a
// wrapped-around unsigned size.
TEST_P(TitleIndentTest, RightAlignsInFortyPlusHalfTheLength) {
  EXPECT_EQ(checker::TitleIndent(GetParam().length), GetParam().indent);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, TitleIndentTest,
    testing::Values(IndentCase{"TheTitle", checker::kTitle.size(), 27},
                    IndentCase{"Empty", 0, 40},
                    IndentCase{"EvenLength", 26, 27},
                    IndentCase{"OddLengthRoundsDown", 27, 26},
                    IndentCase{"FillsEightyColumns", 80, 0},
                    IndentCase{"LongerThanItsField", 81, 0},
                    IndentCase{"FarLonger", 300, 0}),
    tests::CaseName());

TEST(TextsTest, LengthsCountCharacters) {
  EXPECT_EQ(checker::kTitle.size(), 25u);
  EXPECT_EQ(checker::kLinePrefix.size(), 5u);
  EXPECT_EQ(checker::kLineMiddle.size(), 21u);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro; Clang answers through __has_feature, tested in an #if of its own because
// a preprocessor without it could not parse the call.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Runs in the death test's child process, so the lowered limit and the installed handler never
// reach the other tests.
[[noreturn]] void InsertUntilMemoryRunsOut() {
  checker::InstallOutOfMemoryHandler();
  // Room for what is mapped now and little more: the list soon finds none.
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  // 512 MiB, 536,870,912 bytes; the hard limit stays as getrlimit read it.
  limit.rlim_cur = 512ul << 20;
  setrlimit(RLIMIT_AS, &limit);
  list::List growing = list::EmptyList;
  for (;;) list::InsertAfter(growing, list::MakeElementText("x"));
}

TEST(OutOfMemoryDeathTest, SaysSoOnStandardErrorAndExitsWithOne) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the "
                    "limit this test sets";
  }
  // Exit code 1 rules out a death by signal, such as the abort an uncaught std::bad_alloc would
  // bring.
  EXPECT_EXIT(InsertUntilMemoryRunsOut(), testing::ExitedWithCode(1),
              "^listcheck: nincs elég memória a lista új eleméhez\n$");
}

}  // namespace
