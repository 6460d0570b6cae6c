/*
 * Lets checks written for an ordinary list run against a list held by the server. CheckAxioms
 * starts the server, gives each check a Session and publishes it in `under_way`, where
 * Remote::Empty picks it up. The list operations the check calls go through Ask, which sends one
 * step and waits for its answer. The first failure is stored in `Session::unfinished`; from then
 * on Ask answers nothing, the operations return defaults, and the check runs to its end without
 * the server. CheckAxioms then discards its verdict and stops the loop.
 */
#include "deep/axioms.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "checker/checks.h"
#include "checker/unfinished.h"
#include "wire/protocol.h"

namespace deep {
namespace {

using Clock = std::chrono::steady_clock;

// One check under way: the server, its time, and why it did not finish.
struct Session {
  Isolation& isolation;
  // One limit for the whole check, not for each step.
  Clock::time_point deadline;
  bool begun = false;  // the server holds the check's list
  std::optional<std::string> unfinished{};
};

// The check's list, as the checks hold it: every operation on it is a step
// of the server's, on the one list of the check under way.
struct RemoteList {
  Session* session = nullptr;
  bool empty = false;  // the empty list value, not yet the check's list

  RemoteList() = default;
  RemoteList(Session* owner, bool is_empty) : session(owner), empty(is_empty) {}
  RemoteList(const RemoteList&) = default;
  // `list = Empty()` is the reset of the bench's list, once it is in use.
  RemoteList& operator=(const RemoteList& other);
  ~RemoteList() = default;
};

// Remote::Empty takes no argument, so the session reaches it through this pointer. It is set only
// while a check's `run` is executing, and the Session it points to lives on CheckAxioms's stack.
Session* under_way = nullptr;

// The bench's words for a server that ended during a check.
std::string EndedWords(const fence::Ending& ending) {
  return ending.signalled ? ending.words
                          : "a lista-típus befejezte a programot (exit)";
}

void Unfinished(Session& session, std::string words) {
  session.unfinished = std::move(words);
  StopServer(session.isolation);
}

// Runs `operation` on the check's list; its answer, or nothing once the
// check cannot go on.
std::optional<std::string> Ask(Session& session, model::Operation operation,
                               std::string_view text = {}) {
  // The check cannot be broken off from here, so its remaining operations end at this line without
  // touching the channel.
  if (session.unfinished) return std::nullopt;
  Isolation& isolation = session.isolation;
  const wire::Channel& channel = isolation.child.channel;
  // What is left of the check's time bounds this step: with 5 seconds in all and 1.2 used, the
  // wait is at most 3800 ms. The cast drops fractions, so less than one millisecond counts as
  // none.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      session.deadline - Clock::now());
  const std::string kTooSlow = "a lista-típus " +
                               std::to_string(checker::kCheckSeconds) +
                               " másodperc alatt sem tért vissza";
  if (left.count() <= 0) {
    Unfinished(session, kTooSlow);
    return std::nullopt;
  }
  // The list is opened on the server by the first real step. `begun` also tells the assignment
  // whether there is a list to reset, and CheckAxioms whether there is one to end.
  if (!session.begun) {
    session.begun = true;
    wire::SendAll(channel, wire::EncodeBegin());
  }
  const model::Step step{operation, std::string(text)};
  wire::SendAll(channel, wire::EncodeStep(step, false, 0));
  const auto timeout = static_cast<int>(left.count());
  wire::Message message;
  switch (wire::ReceiveMessage(channel, timeout, message)) {
    case wire::Got::kTimedOut:
      Unfinished(session, kTooSlow);
      return std::nullopt;
    case wire::Got::kClosed: {
      // The server closed the channel itself, so its ending is collected here for the words, and
      // Unfinished, which would stop it, is not called.
      const fence::Ending ending = fence::End(isolation.child, false);
      session.unfinished = EndedWords(ending);
      return std::nullopt;
    }
    // Both go on to the tests of `message.kind` below, where anything but a throw or a decodable
    // observation counts as a breach of the protocol.
    case wire::Got::kBroken:
    case wire::Got::kMessage:
      break;
  }
  if (message.kind == wire::kThrew) {
    // If the exception's text cannot be decoded, the line says only that something was thrown.
    const std::optional<std::string> what = wire::DecodeText(message.body);
    Unfinished(session, "a lista-típus kivételt dobott" +
                            (what ? ": " + *what : std::string()));
    return std::nullopt;
  }
  std::optional<wire::Observation> seen;
  if (message.kind == wire::kObserved) {
    seen = wire::DecodeObservation(message.body, 0);
  }
  if (!seen) {
    Unfinished(session, "a lista-típus megsértette az üzenetek rendjét");
    return std::nullopt;
  }
  return std::move(seen->answer);
}

RemoteList& RemoteList::operator=(const RemoteList& other) {
  if (this == &other) return *this;
  // Before the first step the server holds no list, so the assignment only takes over the session.
  // Afterwards `list = Empty()` has to empty the one remote list, which takes a step.
  if (other.empty && session != nullptr && session->begun) {
    Ask(*session, model::Operation::kReset);
  }
  session = other.session;
  return *this;
}

bool Truth(Session* session, model::Operation operation) {
  const std::optional<std::string> answer = Ask(*session, operation);
  // Any word but the two truth words is a protocol error, not a false.
  if (answer && *answer != model::TruthWord(true) &&
      *answer != model::TruthWord(false)) {
    Unfinished(*session, "a lista-típus megsértette az üzenetek rendjét");
    return false;
  }
  // A missing answer compares unequal to the word, so a check that cannot go on reads false here.
  return answer == model::TruthWord(true);
}

// The operations, found by the checks through argument-dependent lookup.
bool IsEmpty(RemoteList list) {
  return Truth(list.session, model::Operation::kIsEmpty);
}
int Length(RemoteList list) {
  const std::optional<std::string> answer =
      Ask(*list.session, model::Operation::kLength);
  if (!answer) return 0;
  long long value = 0;
  const char* end = answer->data() + answer->size();
  // The number must reach the end of the answer; "3x" stops at the x and is refused.
  if (std::from_chars(answer->data(), end, value).ptr != end) {
    Unfinished(*list.session, "a lista-típus megsértette az üzenetek rendjét");
    return 0;
  }
  // Clamping keeps the sign and the order of a huge answer: 3000000000 becomes 2147483647 where
  // int has 32 bits, not a negative number.
  return static_cast<int>(std::clamp<long long>(
      value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
// The step runs on the server, but its answer is dropped and the caller's string stays as it was.
void ReadCurrent(RemoteList& list, std::string& /*text*/) {
  static_cast<void>(Ask(*list.session, model::Operation::kReadCurrent));
}
bool IsFirst(RemoteList& list) {
  return Truth(list.session, model::Operation::kIsFirst);
}
bool IsLast(RemoteList& list) {
  return Truth(list.session, model::Operation::kIsLast);
}
bool TakeError(RemoteList& list) {
  return Truth(list.session, model::Operation::kTakeError);
}
void ToFirst(RemoteList& list) {
  static_cast<void>(Ask(*list.session, model::Operation::kToFirst));
}
void ToLast(RemoteList& list) {
  static_cast<void>(Ask(*list.session, model::Operation::kToLast));
}
void Next(RemoteList& list) {
  static_cast<void>(Ask(*list.session, model::Operation::kNext));
}
void InsertAfter(RemoteList& list, const std::string& text) {
  static_cast<void>(Ask(*list.session, model::Operation::kInsertAfter, text));
}
void InsertBefore(RemoteList& list, const std::string& text) {
  static_cast<void>(Ask(*list.session, model::Operation::kInsertBefore, text));
}

// The implementation the checks are instantiated for.
struct Remote {
  using List = RemoteList;
  using ElementText = std::string;
  // Sends nothing: the flag lets the assignment operator recognise a reset.
  static List Empty() { return RemoteList{under_way, true}; }
};

struct Check {
  int number;
  bool (*run)();
};

// The order here is the order of running and of the results; entry i fills `results[i]`.
constexpr std::array<Check, 4> kChecks = {{
    {1, &checker::CheckAxiom1<Remote>},
    {2, &checker::CheckAxiom2<Remote>},
    {3, &checker::CheckAxiom3<Remote>},
    {5, &checker::CheckAxiom5<Remote>},
}};

std::string Line(int number, std::string_view rest) {
  return "A(z) " + std::to_string(number) + ". axióma " + std::string(rest);
}

}  // namespace

std::array<AxiomResult, 4> CheckAxioms(Isolation& isolation) {
  std::array<AxiomResult, 4> results;
  // Numbered beforehand, so that a check that is never reached still carries its number beside
  // kNotRun.
  for (std::size_t i = 0; i < kChecks.size(); ++i)
    results[i].number = kChecks[i].number;
  const Start start = StartServer(isolation);
  if (!start.ready) {
    // A server that does not start is charged to the first check; the other three stay kNotRun.
    results[0].outcome = AxiomOutcome::kUnfinished;
    results[0].line = Line(1, "ellenőrzése nem fejeződött be: " + start.words);
    return results;
  }
  for (std::size_t i = 0; i < kChecks.size(); ++i) {
    // The clock starts anew for each check, after the server's start, which costs the checks no
    // time.
    Session session{
        isolation, Clock::now() + std::chrono::seconds(checker::kCheckSeconds)};
    under_way = &session;
    const bool verdict = kChecks[i].run();
    under_way = nullptr;
    // The end is sent only to a server that holds a list and is still in step with this side.
    if (session.begun && !session.unfinished) {
      wire::SendAll(isolation.child.channel, wire::EncodeEnd());
    }
    AxiomResult& result = results[i];
    // Looked at before `verdict`, which may rest on default answers such as false or a length of
    // 0.
    if (session.unfinished) {
      result.outcome = AxiomOutcome::kUnfinished;
      result.line = Line(result.number, "ellenőrzése nem fejeződött be: " +
                                            *session.unfinished);
      // The server has ended or been stopped, so the later checks have nothing to run on.
      break;
    }
    result.outcome = verdict ? AxiomOutcome::kHolds : AxiomOutcome::kFails;
    result.line =
        Line(result.number, verdict ? "teljesül? = Igaz" : "teljesül? = Hamis");
  }
  return results;
}

}  // namespace deep
