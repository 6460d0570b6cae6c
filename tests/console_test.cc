// The console's pure parts: the code page 852 table and the end of a key.

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "console/cp852.h"
#include "console/key.h"
#include "tests/case_name.h"

namespace {

std::string Utf8(std::string_view cp852) {
  std::string utf8;
  for (const char c : cp852) utf8 += console::Utf8Of(c);
  return utf8;
}

TEST(Cp852Test, HungarianLettersBecomeTheirUtf8) {
  EXPECT_EQ(Utf8("\xA0\x82\xA1\xA2\x94\x8B\xA3\x81\xFB"), "áéíóöőúüű");
  EXPECT_EQ(Utf8("\xB5\x90\xD6\xE0\x99\x8A\xE9\x9A\xEB"), "ÁÉÍÓÖŐÚÜŰ");
}

TEST(Cp852Test, AsciiStaysAsItIs) {
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
  EXPECT_EQ(Utf8(ascii), ascii);
}

TEST(Cp852Test, EveryUpperByteIsADistinctUtf8Character) {
  std::set<std::string> seen;
  for (int c = 0x80; c <= 0xFF; ++c) {
    const std::string utf8(console::Utf8Of(static_cast<char>(c)));
    ASSERT_GE(utf8.size(), 2u) << "byte " << c;
    EXPECT_TRUE(seen.insert(utf8).second) << "byte " << c << " repeats";
  }
  EXPECT_EQ(Utf8("\xB3\xC4\xFE\xFF"), "│─■\u00A0");
}

struct KeyCase {
  const char* name;
  std::string bytes;
  bool complete;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class KeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTest, TellsWhetherMoreBytesBelongToTheKey) {
  EXPECT_EQ(console::IsCompleteKey(GetParam().bytes), GetParam().complete);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    testing::Values(KeyCase{"PlainLetter", "x", true},
                    KeyCase{"Enter", "\r", true},
                    KeyCase{"CtrlC", "\x03", true},
                    KeyCase{"LoneEscapeWaits", "\x1b", false},
                    KeyCase{"CsiWaitsForFinal", "\x1b[", false},
                    KeyCase{"CsiParametersWait", "\x1b[1;5", false},
                    KeyCase{"ArrowUp", "\x1b[A", true},
                    KeyCase{"CtrlArrow", "\x1b[1;5C", true},
                    KeyCase{"FunctionKeyF5", "\x1b[15~", true},
                    KeyCase{"Ss3Waits", "\x1bO", false},
                    KeyCase{"Ss3F1", "\x1bOP", true},
                    KeyCase{"LinuxConsoleF1Waits", "\x1b[[", false},
                    KeyCase{"LinuxConsoleF1", "\x1b[[A", true},
                    KeyCase{"AltLetter", "\x1bx", true},
                    KeyCase{"AltArrowWaits", "\x1b\x1b[", false},
                    KeyCase{"AltArrow", "\x1b\x1b[A", true},
                    KeyCase{"TwoByteLetterWaits", "\xC3", false},
                    KeyCase{"TwoByteLetter", "\xC3\xA9", true},
                    KeyCase{"ThreeByteLetterWaits", "\xE2\x82", false},
                    KeyCase{"ThreeByteLetter", "\xE2\x82\xAC", true},
                    KeyCase{"FourByteLetter", "\xF0\x9F\x98\x80", true},
                    KeyCase{"AltWithUtf8Waits", "\x1b\xC3", false},
                    KeyCase{"BrokenUtf8TakesWhatCame", "\xC3x", true},
                    KeyCase{"StrayContinuationByte", "\x80", true}),
    tests::CaseName());

}  // namespace
