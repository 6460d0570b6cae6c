#include "deep/isolation.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <utility>

#include "deep/compare.h"
#include "wire/protocol.h"

namespace deep {
namespace {

std::string Seconds(int milliseconds) {
  std::string text = std::to_string(milliseconds / 1000);
  if (const int rest = milliseconds % 1000; rest != 0) {
    std::string fraction = std::to_string(1000 + rest).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "," + fraction;  // the Hungarian decimal comma
  }
  return text;
}

// How long a child whose sanitizer has begun its report when the step runs
// out of time is given to finish it: the report's stack is symbolised,
// which on a loaded machine can take longer than a step may.
constexpr int kReportGraceMs = 30000;

// Ends the server, and with it the batches it had in hand.
fence::Ending EndServer(Isolation& isolation, bool kill) {
  isolation.expected.clear();
  isolation.early.clear();
  return fence::End(isolation.child, kill);
}

// The Difference of a server that died, or was stopped, during `step`.
Difference Died(Isolation& isolation, std::size_t step, bool hung) {
  const std::string_view sources = isolation.subject.source_dir;
  if (hung) {
    const std::string so_far = fence::OutputSoFar(isolation.child);
    if (!SanitizerFinding(so_far, sources).empty()) {
      hung = !fence::AwaitEnd(isolation.child, kReportGraceMs);
    }
  }
  const fence::Ending ending = EndServer(isolation, hung);
  Difference difference{step, "", "", "", Failure::kCrashed, ending.output};
  if (hung) {
    difference.failure = Failure::kHung;
    difference.what = "a lépés nem tért vissza";
    // Said once: the line reads "... a lépés nem tért vissza: 1 másodperc
    // után sem".
    difference.actual = Seconds(isolation.timeout_ms) + " másodperc után sem";
  } else if (std::string finding = SanitizerFinding(ending.output, sources);
             !finding.empty()) {
    difference.failure = Failure::kSanitizer;
    difference.what = "a sanitizer hibát talált";
    difference.actual = std::move(finding);
  } else if (ending.signalled) {
    difference.what = "a lista-típus összeomlott";
    difference.actual = ending.words;
  } else {
    difference.failure = Failure::kExited;
    difference.what = "a lista-típus befejezte a folyamatot";
    difference.actual = ending.words;
  }
  return difference;
}

std::string_view Line(std::string_view text, std::size_t at) {
  const std::size_t end = text.find('\n', at);
  return text.substr(
      at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

// The place a stack frame's line names: "file:line", without the folders.
std::string PlaceOf(std::string_view frame) {
  const std::size_t space = frame.rfind(' ');
  std::string_view place =
      space == std::string_view::npos ? frame : frame.substr(space + 1);
  if (const std::size_t slash = place.rfind('/');
      slash != std::string_view::npos) {
    place.remove_prefix(slash + 1);
  }
  // file:line:column reads as file:line
  if (const std::size_t last = place.rfind(':');
      last != std::string_view::npos && place.find(':') != last) {
    place = place.substr(0, last);
  }
  return std::string(place);
}

// `label` and the place and function of the first frame after `from` in
// the implementation's own `sources` ("list.cpp:65 (InsertAfter(List&,
// ElementText const&))"); "" where no frame is there. A frame reads
// "#N 0xADDRESS in FUNCTION PATH:LINE", and FUNCTION may hold spaces.
std::string OwnFrame(std::string_view output, std::size_t from,
                     std::string_view sources, std::string_view label) {
  if (sources.empty()) return "";
  // The frames of one stack, up to the blank line after them.
  const std::size_t end = std::min(output.find("\n\n", from), output.size());
  for (std::size_t at = output.find("    #", from); at < end;
       at = output.find("    #", at + 1)) {
    const std::string_view frame = Line(output, at);
    const std::size_t path = frame.find(sources);
    if (path == std::string_view::npos) continue;
    std::string words = std::string(label) + PlaceOf(frame);
    if (const std::size_t in = frame.find(" in "); in + 4 < path) {
      std::string_view function = frame.substr(in + 4, path - in - 4);
      while (function.ends_with(' ')) function.remove_suffix(1);
      if (!function.empty()) words += " (" + std::string(function) + ")";
    }
    return words;
  }
  return "";
}

struct Kind {
  std::string_view name;
  std::string_view words;
};

constexpr std::array<Kind, 9> kAddressKinds = {{
    {"heap-use-after-free", "felszabadított memória használata"},
    {"heap-buffer-overflow",
     "olvasás vagy írás a lefoglalt terület határán túl"},
    {"stack-buffer-overflow", "olvasás vagy írás egy helyi tömb határán túl"},
    {"global-buffer-overflow",
     "olvasás vagy írás egy globális tömb határán túl"},
    {"stack-use-after-return",
     "egy véget ért függvény helyi változójának használata"},
    {"stack-use-after-scope", "egy érvényét vesztett helyi változó használata"},
    {"double-free", "kétszeres felszabadítás"},
    {"stack-overflow", "veremtúlcsordulás"},
    {"SEGV", "érvénytelen memóriacím használata"},
}};

// What a server that broke the protocol is reported as: nothing it said
// after that is believed.
Difference BrokeProtocol(Isolation& isolation, std::size_t step) {
  Difference difference{step,
                        "a lista-típus megsértette a kiszolgáló és az"
                        " ellenőrzés közti üzenetek rendjét",
                        "",
                        "olyan üzenetet küldött, amelyet a protokoll nem"
                        " enged",
                        Failure::kBrokeProtocol};
  difference.output = EndServer(isolation, true).output;
  return difference;
}

// Starts the server when none is running; false when it does not become
// ready, with `start` saying why.
bool EnsureServer(Isolation& isolation, Start& start) {
  if (isolation.child.running) return true;
  start = StartServer(isolation);
  return start.ready;
}

// A start that failed, as the difference of the step it was to run.
Difference StartFailed(const Start& start, std::size_t step) {
  Difference difference{step,
                        "a lista-típus nem indult el",
                        "",
                        start.words,
                        Failure::kCrashed,
                        start.output};
  return difference;
}

enum class Reply { kGot, kTimedOut, kClosed, kBroken };

// The longest the server may take over `programs`: a step's limit for
// every so many steps, so that a long program, which runs in one go, is
// not taken for a step that did not return.
int BatchTimeout(const Isolation& isolation,
                 std::span<const model::Program> programs) {
  constexpr std::size_t kStepsPerLimit = 16384;
  const std::size_t steps = std::accumulate(
      programs.begin(), programs.end(), std::size_t{0},
      [](std::size_t sum, const model::Program& p) { return sum + p.size(); });
  return isolation.timeout_ms * static_cast<int>(1 + steps / kStepsPerLimit);
}

// Reads the next reply into `message`; kBroken unless it is one of `kinds`.
Reply AwaitReply(const Isolation& isolation, std::string_view kinds,
                 int timeout_ms, wire::Message& message) {
  switch (wire::ReceiveMessage(isolation.child.channel, timeout_ms, message)) {
    case wire::Got::kTimedOut:
      return Reply::kTimedOut;
    case wire::Got::kClosed:
      return Reply::kClosed;
    case wire::Got::kBroken:
      return Reply::kBroken;
    case wire::Got::kMessage:
      break;
  }
  return kinds.find(message.kind) != std::string_view::npos ? Reply::kGot
                                                            : Reply::kBroken;
}

// The difference of each program of `differing` at its step of `at`, into
// the findings of `outcome` with no difference yet, in order, from what the
// server sees there when it runs the program again. One that it cannot
// tell stays without, to be run step by step; one that differed only where
// the rules leave an element's place open, and agrees once the model puts
// it where the list type did, is no finding. `digests` are what the server
// sent for each.
void FindDifferences(Isolation& isolation,
                     const std::vector<model::Program>& differing,
                     const std::vector<std::uint32_t>& at,
                     const std::vector<std::vector<std::uint64_t>>& digests,
                     BatchOutcome& outcome) {
  const wire::Channel& channel = isolation.child.channel;
  if (!wire::SendAll(channel, wire::EncodeObserveAt(differing, at))) return;
  std::optional<std::vector<wire::ObservedAt>> observed;
  // The replies of the batches sent before this request come first.
  constexpr std::array<char, 2> kKinds = {wire::kObservedAt, wire::kDigests};
  for (;;) {
    wire::Message message;
    if (AwaitReply(isolation, {kKinds.data(), kKinds.size()},
                   BatchTimeout(isolation, differing),
                   message) != Reply::kGot) {
      break;
    }
    if (message.kind == wire::kDigests) {
      isolation.early.push_back(std::move(message));
      continue;
    }
    observed = wire::DecodeObservedAt(message.body, differing, at);
    break;
  }
  if (!observed) {
    // Whatever went wrong shows again when each runs step by step.
    static_cast<void>(EndServer(isolation, true));
    return;
  }
  std::size_t next = 0;
  std::erase_if(outcome.findings, [&](Finding& finding) {
    if (finding.difference) return false;
    const std::size_t i = next++;
    const std::optional<wire::Observation>& seen = (*observed)[i].seen;
    if (!seen) return false;
    model::ModelLists lists;
    for (model::ModelList& list : lists) list.places = isolation.places;
    std::string want;
    for (std::size_t step = 0; step <= at[i]; ++step) {
      want = model::ModelAnswer(lists, differing[i][step]);
    }
    const model::ModelList& expected = lists[differing[i][at[i]].list];
    finding.difference = CompareStep(expected, want, at[i], *seen);
    return !finding.difference && seen->fields &&
           LearnOpenPlace(expected, differing[i][at[i]], *seen->fields,
                          isolation.places) &&
           ModelDigests(differing[i], isolation.subject.names,
                        isolation.places) == digests[i];
  });
}

}  // namespace

std::string SanitizerFinding(std::string_view output,
                             std::string_view sources) {
  // UndefinedBehaviorSanitizer names the place at the start of its line.
  if (const std::size_t error = output.find(": runtime error: ");
      error != std::string_view::npos) {
    const std::size_t start = output.rfind('\n', error);
    const std::size_t line_start =
        start == std::string_view::npos ? 0 : start + 1;
    return "nem definiált viselkedés: " +
           std::string(Line(output, error + 17)) + " (" +
           PlaceOf(output.substr(line_start, error - line_start)) + ")";
  }
  // A leak report is none: nodes are never freed by rule.
  const std::size_t report = output.find("ERROR: AddressSanitizer: ");
  if (report == std::string_view::npos) return "";
  const std::string_view line = Line(output, report + 25);
  const std::string_view name = line.substr(0, line.find(' '));
  std::string words = "memóriahiba: " + std::string(name);
  for (const Kind& kind : kAddressKinds) {
    if (name == kind.name) {
      words = std::string(kind.words) + " (" + std::string(name) + ")";
    }
  }
  // Where the implementation's own code made the access, and for memory
  // already freed, where it freed it.
  words += OwnFrame(output, report, sources, ", a lista-típus forrásában: ");
  if (const std::size_t freed = output.find("freed by thread", report);
      freed != std::string_view::npos) {
    words += OwnFrame(output, freed, sources, ", felszabadítva: ");
  }
  return words;
}

void SendReadTexts(Isolation& isolation) {
  wire::Names& names = isolation.subject.names;
  if (!isolation.text_reading || !names.text_reading_open) return;
  names.text_shape = *isolation.text_reading;
  // A server that cannot take it has died: the next request finds that.
  static_cast<void>(wire::SendAll(isolation.child.channel,
                                  wire::EncodeReadTexts(names.text_shape)));
}

Start StartServer(Isolation& isolation) {
  Start start;
  // A start that fails now and then (seen under Wine on a loaded machine)
  // is tried again before the run gives up.
  constexpr int kStartAttempts = 3;
  for (int attempt = 0; attempt < kStartAttempts && !start.started; ++attempt) {
    start.started =
        fence::Start(isolation.child, isolation.server, isolation.limits);
  }
  if (!start.started) {
    start.words = "a kiszolgáló programja nem indult el";
    return start;
  }
  wire::Message message;
  const Reply reply = AwaitReply(isolation, {&wire::kReady, 1},
                                 isolation.start_timeout_ms, message);
  std::optional<wire::Subject> subject;
  if (reply == Reply::kGot) subject = wire::DecodeSubject(message.body);
  if (subject) {
    isolation.subject = std::move(*subject);
    start.ready = true;
    SendReadTexts(isolation);
    return start;
  }
  start.hung = reply == Reply::kTimedOut;
  const fence::Ending ending = EndServer(isolation, true);
  start.output = ending.output;
  if (start.hung) {
    start.words = "a lista-típus az első lépés előtt sem tért vissza " +
                  Seconds(isolation.start_timeout_ms) + " másodperc alatt";
  } else if (reply == Reply::kClosed && ending.signalled) {
    start.words =
        "a lista-típus az első lépés előtt összeomlott: " + ending.words;
  } else if (reply == Reply::kClosed) {
    start.words = "a lista-típus az első lépés előtt befejezte a folyamatot: " +
                  ending.words;
  } else {
    start.words =
        "a kiszolgáló a protokoll szerint nem érvényes üzenettel"
        " indult";
  }
  return start;
}

std::optional<Difference> RunStepwise(Isolation& isolation,
                                      const model::Program& program) {
  Start start;
  if (!EnsureServer(isolation, start)) return StartFailed(start, 0);
  const wire::Channel& channel = isolation.child.channel;
  if (!wire::SendAll(channel, wire::EncodeBegin())) {
    return Died(isolation, 0, false);
  }
  // Quiet steps go ahead of their replies, a few at a time, so that a long
  // program does not wait on the server at every step. The steps ahead and
  // their replies each fit in a pipe's buffer: neither side waits on the
  // other while it writes.
  constexpr std::size_t kAheadBytes = std::size_t{16} * 1024;
  std::size_t sent = 0;  // the steps sent so far
  model::ModelLists lists;
  for (std::size_t i = 0; i < program.size(); ++i) {
    const model::Step& step = program[i];
    model::ModelList& expected = lists[step.list];
    const std::string want = model::ModelAnswer(expected, step);
    const model::Reading reading = model::ReadingOf(program, i);
    const wire::Asked asked = wire::AskedFor(reading, CompareBound(expected));
    if (i == sent) {
      std::string requests = wire::EncodeStep(step, asked.observe, asked.bound);
      ++sent;
      while (reading == model::Reading::kAnswer && sent < program.size() &&
             model::IsQuiet(program, sent) && requests.size() < kAheadBytes) {
        requests += wire::EncodeStep(program[sent++], false, 0);
      }
      if (!wire::SendAll(channel, requests)) return Died(isolation, i, false);
    }
    // What the server does with the steps sent ahead of a step that did
    // not agree is not this program's: it goes with them.
    const auto end_ahead = [&] {
      if (i + 1 < sent) static_cast<void>(EndServer(isolation, true));
    };
    wire::Message message;
    constexpr std::array<char, 2> kKinds = {wire::kObserved, wire::kThrew};
    switch (AwaitReply(isolation, {kKinds.data(), kKinds.size()},
                       isolation.timeout_ms, message)) {
      case Reply::kTimedOut:
        return Died(isolation, i, true);
      case Reply::kClosed:
        return Died(isolation, i, false);
      case Reply::kBroken:
        return BrokeProtocol(isolation, i);
      case Reply::kGot:
        break;
    }
    if (message.kind == wire::kThrew) {
      const std::optional<std::string> what = wire::DecodeText(message.body);
      if (!what) return BrokeProtocol(isolation, i);
      end_ahead();
      return Difference{i, "a lépés kivételt dobott", "", *what,
                        Failure::kThrew};
    }
    const std::optional<wire::Observation> seen =
        wire::DecodeObservation(message.body, asked.bound);
    if (!seen) return BrokeProtocol(isolation, i);
    std::optional<Difference> difference =
        CompareStep(expected, want, i, *seen, reading);
    if (difference && i + 1 < sent) {
      // The list is drawn from a run that stops at the step.
      end_ahead();
      const model::Program cut(
          program.begin(),
          program.begin() + static_cast<std::ptrdiff_t>(i + 1));
      if (std::optional<Difference> again = RunStepwise(isolation, cut)) {
        return again;
      }
      return difference;
    }
    if (difference) {
      const std::uint32_t picture = PictureBound(expected);
      if (!wire::SendAll(channel, wire::EncodeDescribe(picture, step.list))) {
        return Died(isolation, i, false);
      }
      const Reply reply = AwaitReply(isolation, {&wire::kDescribed, 1},
                                     isolation.timeout_ms, message);
      if (reply == Reply::kTimedOut || reply == Reply::kClosed) {
        return Died(isolation, i, reply == Reply::kTimedOut);
      }
      const std::optional<wire::Description> description =
          reply == Reply::kGot ? wire::DecodeDescription(message.body, picture)
                               : std::nullopt;
      if (!description) return BrokeProtocol(isolation, i);
      difference->picture = DrawnActual(*description, expected);
      difference->sketch = SketchOfActual(*description, expected);
      wire::SendAll(channel, wire::EncodeEnd());
      return difference;
    }
  }
  wire::SendAll(channel, wire::EncodeEnd());
  return std::nullopt;
}

void SendBatch(Isolation& isolation, std::span<const model::Program> programs) {
  Start start;
  if (!EnsureServer(isolation, start)) return;  // said on receiving
  Isolation::Sent sent;
  sent.programs.assign(programs.begin(), programs.end());
  sent.digests.reserve(programs.size());
  for (const model::Program& program : programs) {
    sent.digests.push_back(
        ModelDigests(program, isolation.subject.names, isolation.places));
  }
  isolation.expected.push_back(std::move(sent));
  // A server that died says so on receiving.
  wire::SendAll(isolation.child.channel, wire::EncodeBatch(programs));
}

BatchOutcome ReceiveBatch(Isolation& isolation) {
  BatchOutcome outcome;
  if (!isolation.child.running || isolation.expected.empty()) {
    outcome.run_again = true;
    outcome.died = true;
    outcome.ending = "a kiszolgáló nem fut";
    return outcome;
  }
  const Isolation::Sent sent = std::move(isolation.expected.front());
  isolation.expected.pop_front();
  wire::Message message;
  Reply reply = Reply::kGot;
  if (isolation.early.empty()) {
    reply = AwaitReply(isolation, {&wire::kDigests, 1},
                       BatchTimeout(isolation, sent.programs), message);
  } else {
    message = std::move(isolation.early.front());
    isolation.early.pop_front();
  }
  std::optional<std::vector<wire::BatchEntry>> entries;
  if (reply == Reply::kGot) {
    entries = wire::DecodeDigests(message.body, sent.programs);
  }
  // A program that did not throw ran every step.
  const auto complete = [&sent](const std::vector<wire::BatchEntry>& all) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (!all[i].thrown && all[i].digests.size() != sent.programs[i].size()) {
        return false;
      }
    }
    return true;
  };
  if (!entries || !complete(*entries)) {
    // Ended, too slow, or cut off or garbled: not to be trusted.
    outcome.run_again = true;
    outcome.died = reply == Reply::kClosed;
    const fence::Ending ending = EndServer(isolation, !outcome.died);
    outcome.ending = ending.words;
    // A sanitizer that stopped it: its finding, which the programs run
    // again one by one may never show.
    if (std::string finding =
            SanitizerFinding(ending.output, isolation.subject.source_dir);
        !finding.empty()) {
      outcome.ending = "a sanitizer hibát talált: " + finding;
      outcome.output = ending.output;
    }
    return outcome;
  }
  for (const wire::BatchEntry& entry : *entries) {
    isolation.answers.Add(entry.digests.empty() ? 0 : entry.digests.back());
    if (entry.thrown) isolation.answers.Add(*entry.thrown);
  }
  std::vector<model::Program> differing;
  std::vector<std::uint32_t> at;
  std::vector<std::vector<std::uint64_t>> differing_digests;
  for (std::size_t i = 0; i < sent.programs.size(); ++i) {
    const wire::BatchEntry& entry = (*entries)[i];
    const std::vector<std::uint64_t>& expected = sent.digests[i];
    const auto first = std::ranges::mismatch(entry.digests, expected).in1;
    const auto step = static_cast<std::size_t>(first - entry.digests.begin());
    if (first != entry.digests.end()) {
      // The first step whose digest differs: there the program differs.
      outcome.findings.push_back(Finding{i, std::nullopt});
      differing.push_back(sent.programs[i]);
      at.push_back(static_cast<std::uint32_t>(step));
      differing_digests.push_back(entry.digests);
    } else if (entry.thrown) {
      outcome.findings.push_back(
          Finding{i, Difference{step, "a lépés kivételt dobott", "",
                                *entry.thrown, Failure::kThrew}});
    }
  }
  if (!differing.empty()) {
    FindDifferences(isolation, differing, at, differing_digests, outcome);
  }
  return outcome;
}

void StopServer(Isolation& isolation) {
  static_cast<void>(EndServer(isolation, true));
}

std::optional<Difference> Isolated::Run(const model::Program& program) {
  return RunStepwise(isolation, program);
}

std::optional<Difference> Isolated::RunFresh(const model::Program& program) {
  StopServer(isolation);
  return Run(program);
}

void Isolated::Send(std::span<const model::Program> programs) {
  SendBatch(isolation, programs);
}

}  // namespace deep
