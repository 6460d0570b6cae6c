// How the key wait reads a key from a terminal and drops what follows it,
// at the edges of its limits: bytes written into a pipe in timed chunks
// stand for what a terminal sends, and what is left in the pipe afterwards
// is what the shell would get.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "console/key_reader.h"
#include "tests/case_name.h"

namespace {

using console::kKeyTailMilliseconds;
using console::kLongestKey;
using console::kQuietMilliseconds;

struct Chunk {
  int after_milliseconds;  // since the chunk before
  std::string bytes;
};

// A pipe fed by a thread, chunk by chunk; the write end closes after the
// last chunk only when asked to.
struct FedPipe {
  std::array<int, 2> ends{-1, -1};
  std::thread writer;

  FedPipe(std::vector<Chunk> chunks, bool close_after) {
    EXPECT_EQ(::pipe(ends.data()), 0);
    writer = std::thread([this, chunks = std::move(chunks), close_after] {
      for (const Chunk& chunk : chunks) {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(chunk.after_milliseconds));
        EXPECT_EQ(::write(ends[1], chunk.bytes.data(), chunk.bytes.size()),
                  static_cast<ssize_t>(chunk.bytes.size()));
      }
      if (close_after) {
        ::close(ends[1]);
        ends[1] = -1;
      }
    });
  }
  FedPipe(const FedPipe&) = delete;
  FedPipe& operator=(const FedPipe&) = delete;
  ~FedPipe() {
    if (writer.joinable()) writer.join();
    for (const int end : ends) {
      if (end >= 0) ::close(end);
    }
  }

  // Everything written and not read, once the writer is done.
  std::string Left() {
    writer.join();
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    std::string left;
    std::array<char, 256> bytes;
    for (ssize_t n; (n = ::read(ends[0], bytes.data(), bytes.size())) > 0;) {
      left.append(bytes.data(), static_cast<std::size_t>(n));
    }
    return left;
  }
};

constexpr int kInsideTail = kKeyTailMilliseconds / 4;
constexpr int kOutsideTail = kKeyTailMilliseconds * 3;

// ESC [ with `parameters` parameter bytes and a final byte.
std::string ControlSequence(std::size_t parameters) {
  return "\x1b[" + std::string(parameters, '1') + "~";
}

struct ReadCase {
  const char* name;
  std::vector<Chunk> chunks;
  std::size_t key_length;
  std::string left;
  bool close_after = false;
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ReadOneKeyTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadOneKeyTest, ReadsOneWholeKeyAndNoMore) {
  FedPipe pipe(GetParam().chunks, GetParam().close_after);
  EXPECT_EQ(console::ReadOneKey(pipe.ends[0]), GetParam().key_length);
  EXPECT_EQ(pipe.Left(), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ReadOneKeyTest,
    testing::Values(
        ReadCase{"PlainKeyAndWhatFollows", {{0, "xy"}}, 1, "y"},
        ReadCase{"LoneEscapeEndsAfterItsWait", {{0, "\x1b"}}, 1, ""},
        ReadCase{
            "TailJustInsideItsWait", {{0, "\x1b"}, {kInsideTail, "[A"}}, 3, ""},
        ReadCase{"TailJustOutsideItsWait",
                 {{0, "\x1b"}, {kOutsideTail, "[A"}},
                 1,
                 "[A"},
        // The wait is for each byte, not for the whole key.
        ReadCase{"EachByteInsideItsWait",
                 {{0, "\x1b"},
                  {kInsideTail, "["},
                  {kInsideTail, "1"},
                  {kInsideTail, ";"},
                  {kInsideTail, "5C"}},
                 6,
                 ""},
        ReadCase{"LongestKeyIsWhole",
                 {{0, ControlSequence(kLongestKey - 3)}},
                 kLongestKey,
                 ""},
        ReadCase{"OneByteBeyondTheLongestKeyIsLeft",
                 {{0, ControlSequence(kLongestKey - 2)}},
                 kLongestKey,
                 "~"},
        ReadCase{"Utf8LetterInTwoChunks",
                 {{0, "\xC3"}, {kInsideTail, "\xA9x"}},
                 2,
                 "x"},
        ReadCase{"EndOfInput", {}, 0, "", true},
        ReadCase{"EndOfInputInsideAKey", {{0, "\x1b["}}, 2, "", true}),
    tests::CaseName());

struct DropCase {
  const char* name;
  std::vector<Chunk> chunks;
  std::string left;
  friend void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }
};

class DropUntilQuietTest : public testing::TestWithParam<DropCase> {};

TEST_P(DropUntilQuietTest, DropsWhatFollowsClosely) {
  FedPipe pipe(GetParam().chunks, false);
  console::DropUntilQuiet(pipe.ends[0]);
  EXPECT_EQ(pipe.Left(), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, DropUntilQuietTest,
    testing::Values(
        DropCase{"PasteInTwoChunks",
                 {{0, "echo pa"}, {kQuietMilliseconds / 2, "sted\r"}},
                 ""},
        DropCase{"InputAfterTheQuietIsLeft",
                 {{0, "echo pa"}, {kQuietMilliseconds * 3, "sted\r"}},
                 "sted\r"}),
    tests::CaseName());

// A key held down repeats for ever; the drop ends all the same, and the
// repeats after its bound are left for whoever reads next.
TEST(DropUntilQuietTest, EndsWhileInputGoesOn) {
  constexpr int kRepeatMilliseconds = 20;
  std::vector<Chunk> repeats(
      3 * console::kLongestDrainMilliseconds / kRepeatMilliseconds,
      Chunk{kRepeatMilliseconds, "x"});
  FedPipe pipe(repeats, false);
  console::DropUntilQuiet(pipe.ends[0]);
  EXPECT_FALSE(pipe.Left().empty());
}

}  // namespace
