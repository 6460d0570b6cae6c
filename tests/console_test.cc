// The console's pure parts: the code page 852 table and the end of a key.

#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <cstddef>
#include <ostream>
#include <set>
#include <string>

#include "console/cp852.h"
#include "console/key.h"
#include "tests/case_name.h"

namespace {

// Converts byte by byte and joins the results, so an expectation can be one readable literal. A
// literal passed here ends at its first zero byte, because the view takes its length by searching
// for one; a std::string argument keeps its full length, which the ASCII test relies on.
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
  // Starts at 0, so the string holds all 128 ASCII characters, the zero byte included.
  for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
  EXPECT_EQ(Utf8(ascii), ascii);
}

TEST(Cp852Test, EveryUpperByteIsADistinctUtf8Character) {
  std::set<std::string> seen;
  // The counter is an int because an unsigned char could never pass 0xFF and the loop would not
  // end.
  for (int c = 0x80; c <= 0xFF; ++c) {
    const std::string utf8(console::Utf8Of(static_cast<char>(c)));
    // UTF-8 spends one byte on ASCII alone, so a shorter result means the byte was mapped to ASCII
    // or to nothing.
    ASSERT_GE(utf8.size(), 2u) << "byte " << c;
    EXPECT_TRUE(seen.insert(utf8).second) << "byte " << c << " repeats";
  }
  EXPECT_EQ(Utf8("\xB3\xC4\xFE\xFF"), "│─■\u00A0");
}

// The bytes are built from literals, which stop at a zero byte, so a key with one would need an
// explicit length. PrintTo makes a failure show the case's name instead of raw escape bytes.
struct KeyCase {
  const char* name;
  std::string bytes;
  bool complete;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class KeyTest : public testing::TestWithParam<KeyCase> {};

// The bytes are all that has arrived of a key so far. False asks for more: "\x1b[1;5" waits, and
// with a "C" it is complete. True also covers broken input that no further byte could repair.
TEST_P(KeyTest, TellsWhetherMoreBytesBelongToTheKey) {
  EXPECT_EQ(console::IsCompleteKey(GetParam().bytes), GetParam().complete);
}

// The second "[" of "\x1b[[" lies in the range of final bytes, yet the key must wait for one more,
// so that prefix is an exception. Among lead bytes, C2 to DF wait for one more byte, E0 to EF for
// two and F0 to F4 for three.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    testing::Values(
        KeyCase{"PlainLetter", "x", true}, KeyCase{"Enter", "\r", true},
        KeyCase{"CtrlC", "\x03", true},
        KeyCase{"LoneEscapeWaits", "\x1b", false},
        KeyCase{"CsiWaitsForFinal", "\x1b[", false},
        KeyCase{"CsiParametersWait", "\x1b[1;5", false},
        KeyCase{"ArrowUp", "\x1b[A", true},
        KeyCase{"CtrlArrow", "\x1b[1;5C", true},
        KeyCase{"FunctionKeyF5", "\x1b[15~", true},
        KeyCase{"Ss3Waits", "\x1bO", false}, KeyCase{"Ss3F1", "\x1bOP", true},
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
        KeyCase{"StrayContinuationByte", "\x80", true},
        // UTF-8 lead bytes at the edges of their ranges.
        KeyCase{"C0StandsAlone", "\xC0", true},
        KeyCase{"C1StandsAlone", "\xC1", true},
        KeyCase{"C2LeadsTwo", "\xC2", false},
        KeyCase{"C2WithOneMore", "\xC2\xA0", true},
        KeyCase{"DFLeadsTwo", "\xDF", false},
        KeyCase{"DFWithOneMore", "\xDF\xBF", true},
        KeyCase{"E0LeadsThree", "\xE0\xA0", false},
        KeyCase{"E0WithTwoMore", "\xE0\xA0\x80", true},
        KeyCase{"EFLeadsThree", "\xEF\xBF", false},
        KeyCase{"EFWithTwoMore", "\xEF\xBF\xBD", true},
        KeyCase{"F0LeadsFour", "\xF0\x90\x80", false},
        KeyCase{"F0WithThreeMore", "\xF0\x90\x80\x80", true},
        KeyCase{"F4LeadsFour", "\xF4\x8F\xBF", false},
        KeyCase{"F4WithThreeMore", "\xF4\x8F\xBF\xBF", true},
        KeyCase{"F5StandsAlone", "\xF5", true},
        KeyCase{"FFStandsAlone", "\xFF", true},
        // Control sequences at the edges of their byte classes:
        // parameters 0x30-0x3F, intermediates 0x20-0x2F, and a
        // final byte from 0x40 on.
        KeyCase{"ParameterQuestionMarkWaits", "\x1b[?", false},
        KeyCase{"ParameterZeroWaits", "\x1b[0", false},
        KeyCase{"IntermediateSpaceWaits", "\x1b[1 ", false},
        KeyCase{"IntermediateSlashWaits", "\x1b[1/", false},
        KeyCase{"ByteBelowIntermediatesBreaksIt", "\x1b[1\x1f", true},
        KeyCase{"FinalAtSignEnds", "\x1b[1@", true},
        KeyCase{"FinalTildeEnds", "\x1b[2~", true},
        KeyCase{"FinalAfterIntermediateEnds", "\x1b[1 q", true}),
    tests::CaseName());

// Every upper byte against glibc's own table of code page 852, read here
// only: the program keeps its compiled table.
TEST(Cp852Test, EveryUpperByteAgreesWithTheSystemsTable) {
  // iconv_open takes the target encoding first and the source second.
  const iconv_t to_utf8 = iconv_open("UTF-8", "CP852");
  ASSERT_NE(to_utf8, reinterpret_cast<iconv_t>(-1)) << "no CP852 in iconv";
  for (int c = 0x80; c <= 0xFF; ++c) {
    char in = static_cast<char>(c);
    std::array<char, 8> out{};
    // iconv advances both pointers and lowers both counts, so they are set up anew for each byte.
    char* in_next = &in;
    char* out_next = out.data();
    std::size_t in_left = 1;
    std::size_t out_left = out.size();
    ASSERT_NE(iconv(to_utf8, &in_next, &in_left, &out_next, &out_left),
              static_cast<std::size_t>(-1))
        << "byte " << c;
    // What iconv did not use is still in out_left: two bytes written leave 6 of 8, and the view is
    // 2 long.
    const std::string_view utf8(out.data(), out.size() - out_left);
    EXPECT_EQ(console::Utf8Of(static_cast<char>(c)), utf8) << "byte " << c;
    // The same character as the one UTF-16 unit the Windows console gets.
    const auto unit = [&](std::size_t i) {
      // A plain char may be signed; without the cast, a byte such as 0xC3 would widen to a
      // negative number and spoil the shifts.
      return static_cast<unsigned char>(utf8[i]);
    };
    // Puts the payload bits of two or three UTF-8 bytes together. C3 A9 gives (0x03 << 6) | 0x29 =
    // 0xE9; E2 94 82 gives 0x2000 | 0x500 | 0x02 = 0x2502.
    const char32_t code_point =
        utf8.size() == 2 ? ((unit(0) & 0x1Fu) << 6) | (unit(1) & 0x3Fu)
                         : ((unit(0) & 0x0Fu) << 12) |
                               ((unit(1) & 0x3Fu) << 6) | (unit(2) & 0x3Fu);
    EXPECT_EQ(static_cast<char32_t>(console::Utf16Of(static_cast<char>(c))),
              code_point)
        << "byte " << c;
  }
  iconv_close(to_utf8);
}

}  // namespace
