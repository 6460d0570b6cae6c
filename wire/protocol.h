// What the judge and the server say to each other through the pipes. The
// server runs the list type and says what it saw; the judge compares that
// with the model and decides. Everything the server sends is read as
// untrusted: every size, count and kind is checked against what the
// request allows, and a message that breaks a rule is no message at all.
//
// The server says kReady and the list type's names (Subject) once, before
// its first request; the limit of a step starts only then. Every reply is
// its kind, the size of its body, and the body, which the judge reads in
// one go and then decodes.
//
// Requests:
//   kRunBatch, programs: the server runs each from the empty list and
//     replies kDigests with one entry a program, in order: the running
//     digest of what it saw (Digest) after each step it ran, and what was
//     thrown if the program threw. The judge computes the model's, and
//     the first step whose digest differs is where the program differs.
//   kObserveAt, programs and a step of each: the server runs each again
//     up to that step and replies kObservedAt with what it saw at that
//     step, or what was thrown on the way: the judge finds the difference
//     there.
//   kBegin: a program begins, on the empty list.
//   kStep, a step, whether to observe the flag and the fields, and the
//     most nodes to read: the server runs it and replies kObserved and
//     what it saw, or kThrew and what was thrown (the program then ends).
//   kDescribe, a list and a bound: kDescribed, that list for a picture
//     (Description).
//   kEnd: the program ends; its list goes to its destructor.
//   kReadTexts, a shape: from now on a char array's texts are made and
//     read in it (kPascalString or kCString); no reply.

#ifndef LISTCHECK_WIRE_PROTOCOL_H_
#define LISTCHECK_WIRE_PROTOCOL_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/program.h"
#include "wire/channel.h"
#include "wire/fields.h"
#include "wire/names.h"

namespace wire {

inline constexpr char kReady = 'R';
inline constexpr char kRunBatch = 'B';
inline constexpr char kDigests = 'H';
inline constexpr char kObserveAt = 'W';
inline constexpr char kObservedAt = 'w';
inline constexpr char kBegin = 'P';
inline constexpr char kStep = 'S';
inline constexpr char kObserved = 'O';
inline constexpr char kThrew = 'T';
inline constexpr char kDescribe = 'D';
inline constexpr char kDescribed = 'd';
inline constexpr char kEnd = 'E';
inline constexpr char kReadTexts = 'X';

// The most a message may hold. A text is an answer, a node's text or a
// name; a longer one is a broken message.
inline constexpr std::uint32_t kMaxText = 1U << 16;
inline constexpr std::uint32_t kMaxPrograms = 1U << 16;
inline constexpr std::uint32_t kMaxProgramSteps = 1U << 17;
inline constexpr std::uint32_t kMaxRequestBytes = 1U << 26;

// A program's outcome in a batch: the running digest after each step it
// ran, all of them unless it threw.
struct BatchEntry {
  std::vector<std::uint64_t> digests;
  std::optional<std::string> thrown;
};

// What the server saw at the step a kObserveAt request named, or what was
// thrown before it got there.
struct ObservedAt {
  std::optional<Observation> seen;
  std::optional<std::string> thrown;
};

// The requests, as the judge writes them.
std::string EncodeBatch(std::span<const model::Program> programs);
// `at` holds a step of each program.
std::string EncodeObserveAt(std::span<const model::Program> programs,
                            std::span<const std::uint32_t> at);
std::string EncodeBegin();
std::string EncodeStep(const model::Step& step, bool observe,
                       std::uint32_t bound);
std::string EncodeDescribe(std::uint32_t bound, std::uint8_t list);
std::string EncodeEnd();
std::string EncodeReadTexts(undertest::TextShape shape);

// How many bytes `program` takes in a batch.
std::size_t EncodedSize(const model::Program& program);

struct Request {
  char kind = 0;
  std::vector<model::Program> programs;  // kRunBatch, kObserveAt
  std::vector<std::uint32_t> at;         // kObserveAt: a step of each
  model::Step step{};                    // kStep; kDescribe: its list
  bool observe = false;                  // kStep: the flag and the fields
  std::uint32_t bound = 0;               // kStep, kDescribe: nodes to read
  // kReadTexts: kPascalString or kCString.
  undertest::TextShape shape = undertest::TextShape::kPascalString;
};

// Reads the next request, as the server does; nothing when the judge has
// closed the pipe or sent what is no request.
std::optional<Request> ReceiveRequest(const Channel& channel);

// The replies, as the server writes them.
std::string EncodeReady(const Subject& subject);
std::string EncodeObserved(const Observation& observation);
std::string EncodeThrew(std::string_view what);
std::string EncodeDescribed(const Description& description);
std::string EncodeDigests(std::span<const BatchEntry> entries);

std::string EncodeObservedAt(std::span<const ObservedAt> programs);

// A reply, as the judge reads it: its kind and its body, which the
// server writes with its size first.
struct Message {
  char kind = 0;
  std::string body;
};
inline constexpr std::uint32_t kMaxReplyBytes = 1U << 28;

enum class Got { kMessage, kTimedOut, kClosed, kBroken };

// Reads the next reply, each part of it within `timeout_ms`.
Got ReceiveMessage(const Channel& channel, int timeout_ms, Message& message);

// The replies' bodies, as the judge reads them; nothing when a body breaks
// a rule or holds more than it should. `bound` is the most nodes the
// request allowed.
std::optional<Subject> DecodeSubject(std::string_view body);
std::optional<Observation> DecodeObservation(std::string_view body,
                                             std::uint32_t bound);
std::optional<std::string> DecodeText(std::string_view body);
std::optional<Description> DecodeDescription(std::string_view body,
                                             std::uint32_t bound);
// A kDigests reply to `programs`: no more digests than a program has steps.
std::optional<std::vector<BatchEntry>> DecodeDigests(
    std::string_view body, std::span<const model::Program> programs);

// A kObservedAt reply to `programs` and `at`: no more nodes than
// BatchBound allows at the step.
std::optional<std::vector<ObservedAt>> DecodeObservedAt(
    std::string_view body, std::span<const model::Program> programs,
    std::span<const std::uint32_t> at);

// The most nodes the server reads after `step` of a batch's program, given
// the bound of its list before it (1 at the start): one more than were
// inserted since the list's last reset, which is at least one more than
// the model holds.
inline std::uint32_t BatchBound(std::uint32_t bound, const model::Step& step) {
  if (step.operation == model::Operation::kReset) return 1;
  return model::IsInsertion(step.operation) ? bound + 1 : bound;
}

// What the server reads after a step that its program reads as `reading`
// (model::ReadingOf): the flag where `observe`, and at most `bound` nodes
// of the fields, none where it is 0. `whole` is the bound of a whole read.
struct Asked {
  bool observe = false;
  std::uint32_t bound = 0;
};
inline Asked AskedFor(model::Reading reading, std::uint32_t whole) {
  return {reading != model::Reading::kAnswer,
          reading == model::Reading::kWhole ? whole : 0};
}

// The bounds of a program's lists, each from 1.
struct BatchBounds {
  std::array<std::uint32_t, model::kMostLists> of = {1, 1, 1};
  // The bound after `step`, which it keeps for the list of the step.
  std::uint32_t After(const model::Step& step) {
    return of[step.list] = BatchBound(of[step.list], step);
  }
};

// A running digest of what a program's steps showed, a word at a time
// (a multiply and a shift each), over a form of each step in which a
// correct list type and the model look alike (nodes by their place, not
// their addresses). Equal digests mean the same answers, flags and, where
// compared, fields; a collision needs a fault that the digest's 64 bits
// happen to hide.
struct Digest {
  std::uint64_t value = 14695981039346656037ULL;
  void Add(std::string_view bytes);
  // Inline: the judge and the server add a few words for every node after
  // every step.
  void Add(std::uint64_t number) {
    value = (value ^ number) * 0x9E3779B97F4A7C15ULL;
    value ^= value >> 29;
  }
};

// Adds one step's answer and flag.
void AddStep(Digest& digest, std::string_view answer, bool flag);

// Adds the fields of a list: each node's text and whether its previous is
// none, the node before it or another, the length of the chain, where the
// cursor is, and the error and count fields where there are.
void AddFields(Digest& digest, const RecordFields& fields);

}  // namespace wire

#endif  // LISTCHECK_WIRE_PROTOCOL_H_
