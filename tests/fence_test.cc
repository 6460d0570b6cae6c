// The fenced child, with small shell programs for children: what it
// writes is kept in part and counted, what it starts ends with it, and it
// has nothing of this process's environment, input or files.

#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill is POSIX

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fence/child.h"
#include "fence/output.h"
#include "fence/sandbox.h"
#include "gtest/gtest.h"

namespace {

// left_out is true where the chunks add up to more than kKeptHead + kKeptTail bytes, the most that
// is kept whole.
struct KeepCase {
  const char* name;
  std::vector<std::size_t> chunks;  // sizes written one after another
  bool left_out;
};

class KeepTest : public testing::TestWithParam<KeepCase> {};

// Bytes numbered by their place, so that a part kept from the wrong place
// shows.
char ByteAt(std::size_t at) { return static_cast<char>('a' + at % 26); }

// Feeds the chunks to fence::Keep one by one while `all` gathers the same bytes, then compares the
// two. The chunk sizes may change nothing in what is kept: only the sum and the order of the bytes
// count.
TEST_P(KeepTest, KeepsTheFirstAndTheLastBytesAndCountsAll) {
  fence::KeptOutput kept;
  std::string all;
  for (const std::size_t size : GetParam().chunks) {
    std::string chunk;
    // `all` grows only once the chunk is complete, so all.size() + i is the byte's place in the
    // whole output and the letters run on across chunks.
    for (std::size_t i = 0; i < size; ++i) chunk += ByteAt(all.size() + i);
    all += chunk;
    fence::Keep(kept, chunk);
  }
  EXPECT_EQ(kept.total, all.size());
  const std::string text = fence::KeptText(kept);
  if (!GetParam().left_out) {
    EXPECT_EQ(text, all);
    return;
  }
  // Past the limit the two ends must be exact: the first kKeptHead bytes and the last kKeptTail.
  // The notice names the size of the gap between them and the size of the whole.
  EXPECT_EQ(kept.head, all.substr(0, fence::kKeptHead));
  EXPECT_EQ(kept.tail, all.substr(all.size() - fence::kKeptTail));
  const std::string says =
      "a kimenet közepéből " +
      std::to_string(all.size() - fence::kKeptHead - fence::kKeptTail) +
      " bájt kimaradt; a kimenet " + std::to_string(all.size()) + " bájt";
  // A failure shows only the first 200 bytes, as the kept text can be long.
  EXPECT_NE(text.find(says), std::string::npos) << text.substr(0, 200);
  EXPECT_TRUE(text.ends_with(kept.tail));
}

// The longest output that is still kept whole; one byte more and the notice appears.
constexpr std::size_t kBoth = fence::kKeptHead + fence::kKeptTail;

// The last case crosses both borders inside a chunk: the 10 bytes put 5 into the head and 5 into
// the tail, and the next two chunks push the tail on. The sum is kBoth + 8, so 8 bytes are left
// out. The 3000 chunks of 97 bytes make 291000.
INSTANTIATE_TEST_SUITE_P(
    Sizes, KeepTest,
    testing::Values(KeepCase{"nothing", {}, false},
                    KeepCase{"a_line", {40}, false},
                    KeepCase{"head_and_tail_exactly", {kBoth}, false},
                    KeepCase{"one_byte_more", {kBoth + 1}, true},
                    KeepCase{"one_big_chunk", {5 * kBoth}, true},
                    KeepCase{"many_small_chunks",
                             std::vector<std::size_t>(3000, 97), true},
                    KeepCase{"into_the_tail_then_past_it",
                             {fence::kKeptHead - 5, 10, fence::kKeptTail, 3},
                             true}),
    [](const testing::TestParamInfo<KeepCase>& info) {
      // GoogleTest takes only letters, digits and underscores in these names.
      return std::string(info.param.name);
    });

// Limits under which a shell runs its pipelines.
fence::Limits ForAShell() {
  fence::Limits limits;
  // A pipeline, `&` and outside commands such as cat all need a fork, which the limits must allow.
  limits.may_start_processes = true;
  return limits;
}

// Runs `script` in /bin/sh under the fence to its end.
fence::Ending RunShell(const std::string& script,
                       const fence::Limits& limits = ForAShell()) {
  // EXPECT and not ASSERT, since ASSERT returns without a value and this function has one to
  // return.
  fence::Child child;
  EXPECT_TRUE(fence::Start(child, {"/bin/sh", "-c", script}, limits));
  EXPECT_TRUE(fence::AwaitEnd(child, 20000));
  return fence::End(child, false);
}

TEST(FencedChildTest, AMegabyteOfOutputKeepsItsEndAndItsCount) {
  const fence::Ending ending = RunShell(
      "head -c 3000000 /dev/zero | tr '\\0' x; echo; echo the last words");
  EXPECT_TRUE(ending.normal) << ending.words;
  // The x's, the newline of the bare echo, and "the last words" with its newline: 3000000 + 1 +
  // 15. The count covers the bytes left out too.
  EXPECT_EQ(ending.output_bytes, 3000000U + 1 + 15);
  EXPECT_TRUE(ending.output.starts_with("xxxx"));
  EXPECT_TRUE(ending.output.ends_with("\nthe last words\n"));
  EXPECT_NE(ending.output.find("bájt kimaradt"), std::string::npos);
}

TEST(FencedChildTest, HasOnlyItsOwnEnvironmentInputAndFolder) {
  // Set in this process, where a child that inherited the environment would show it in the output
  // of env. It is unset once the child has ended, so that later tests do not see it.
  setenv("LISTCHECK_SECRET", "the teacher's", 1);
  const fence::Ending ending =
      RunShell("env | sort; cat; echo \"in $(pwd)\"; echo done");
  unsetenv("LISTCHECK_SECRET");
  EXPECT_TRUE(ending.normal) << ending.words;
  EXPECT_EQ(ending.output.find("LISTCHECK_SECRET"), std::string::npos);
  const std::size_t home = ending.output.find("HOME=");
  ASSERT_NE(home, std::string::npos) << ending.output;
  // The value runs from behind the 5 characters of "HOME=" to the end of that line.
  const std::string folder =
      ending.output.substr(home + 5, ending.output.find('\n', home) - home - 5);
  // Its working folder is its home, and it is gone afterwards.
  EXPECT_NE(ending.output.find("in " + folder + "\n"), std::string::npos)
      << ending.output;
  // RunShell has called fence::End by now, so the folder must have gone with the child.
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(ending.output.ends_with("done\n")) << ending.output;
}

TEST(FencedChildTest, WhatItStartsEndsWithItAlsoInASessionOfItsOwn) {
  // setsid takes the sleep out of the shell's session and process group, so a signal to that group
  // would miss it. `$!` prints its process ID, which is read back here.
  const fence::Ending ending = RunShell("setsid sleep 300 & echo $!");
  const pid_t left = std::atoi(ending.output.c_str());
  // Must stop the test at 0: kill(0, 0) would ask about this process's own group and succeed.
  ASSERT_GT(left, 0) << ending.output;
  // Signal 0 is not delivered, it only asks whether the process exists. One that has ended but was
  // not waited for still counts as existing, so ESRCH means that it is gone entirely.
  EXPECT_EQ(kill(left, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST(FencedChildTest, StartsNoProcessWhereTheLayersSaySo) {
  const fence::Limits limits;
  // Whether the fence can forbid new processes depends on the machine, and is read from the words
  // LayersInForce gives for these limits.
  if (fence::LayersInForce(limits).find("újat nem indíthat") ==
      std::string::npos) {
    GTEST_SKIP() << fence::LayersInForce(limits);
  }
  const fence::Ending ending = RunShell("echo by a process | cat", limits);
  EXPECT_EQ(ending.output.find("by a process"), std::string::npos)
      << ending.output;
  // The shell itself ran, and said that it could not fork.
  EXPECT_NE(ending.output.find("fork"), std::string::npos) << ending.output;
}

TEST(FencedChildTest, WritesOnlyIntoItsScratchFolder) {
  if (fence::ProbeKernelLayers().landlock_abi == 0) {
    GTEST_SKIP() << "no Landlock on this kernel";
  }
  const std::filesystem::path outside =
      std::filesystem::path(testing::TempDir()) / "listcheck-fence-canary";
  // A file left by an earlier run would fail the last check even though this child wrote nothing.
  std::filesystem::remove(outside);
  const fence::Ending ending = RunShell("echo x > " + outside.string() +
                                        " || echo refused; echo x > mine && "
                                        "cat mine");
  // The first line is the shell's own complaint about the refused file, whose wording differs
  // between shells, so it is cut off. The rest shows that the write outside failed and the one in
  // the working folder succeeded.
  EXPECT_EQ(ending.output.substr(ending.output.find('\n') + 1), "refused\nx\n")
      << ending.output;
  EXPECT_FALSE(std::filesystem::exists(outside));
}

}  // namespace
