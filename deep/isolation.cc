#include "deep/isolation.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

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

// The Difference of a child that died, or was stopped, during `step`.
Difference Died(Isolation& isolation, std::size_t step, bool hung) {
  if (hung) {
    const std::string so_far = OutputSoFar(isolation.child);
    if (!SanitizerFinding(so_far, isolation.sources).empty()) {
      hung = !AwaitEnd(isolation.child, kReportGraceMs);
    }
  }
  const Ending ending = EndChild(isolation.child, hung);
  Difference difference{step, "", "", "", Failure::kCrashed, ending.output};
  if (hung) {
    difference.failure = Failure::kHung;
    difference.what = "a lépés nem tért vissza";
    difference.actual = "a lépés nem tért vissza " +
                        Seconds(isolation.timeout_ms) + " másodperc alatt";
  } else if (std::string finding =
                 SanitizerFinding(ending.output, isolation.sources);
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

// Starts the child if none is running; in the child, serves. A start that
// fails now and then (seen under Wine on a loaded machine) is tried again
// before the run gives up.
void EnsureChild(Isolation& isolation) {
  if (isolation.child.running) return;
  constexpr int kStartAttempts = 3;
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    Channel serving;
    switch (StartChild(isolation.child, serving)) {
      case Started::kChild:
        ServeUnderTest(serving);
      case Started::kParent:
        if (AwaitReady(isolation)) return;
        break;
      case Started::kFailed:
        break;
    }
  }
  static_cast<void>(
      std::fputs("listcheck-deep: a gyermekfolyamat nem indult el\n", stderr));
  std::exit(2);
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
  // The first frame in the implementation's own sources.
  for (std::size_t at = output.find("    #", report);
       at != std::string_view::npos; at = output.find("    #", at + 1)) {
    const std::string_view frame = Line(output, at);
    if (!sources.empty() && frame.find(sources) != std::string_view::npos) {
      const std::size_t in = frame.find(" in ");
      std::string function;
      if (in != std::string_view::npos) {
        const std::string_view rest = frame.substr(in + 4);
        function = std::string(rest.substr(0, rest.find(' ')));
      }
      words += ", a lista-típus forrásában: " + PlaceOf(frame);
      if (!function.empty()) words += " (" + function + ")";
      break;
    }
  }
  return words;
}

std::optional<Difference> RunStepwise(Isolation& isolation,
                                      const model::Program& program) {
  const std::array<model::Program, 1> one = {program};
  if (!SendAll(isolation.child.channel, EncodeRequest(kRunStepwise, one))) {
    return Died(isolation, 0, false);
  }
  std::size_t step = 0;
  bool started = false;
  for (;;) {
    char reply = 0;
    switch (
        ReceiveAll(isolation.child.channel, &reply, 1, isolation.timeout_ms)) {
      case Received::kTimedOut:
        return Died(isolation, step, true);
      case Received::kClosed:
        return Died(isolation, step, false);
      case Received::kAll:
        break;
    }
    if (reply == kStepStarts) {
      if (started) ++step;
      started = true;
      continue;
    }
    if (reply == kAgrees) return std::nullopt;
    std::size_t index = 0;
    std::optional<Difference> difference =
        ReceiveDifference(isolation.child.channel, index, isolation.timeout_ms);
    if (reply == kDiffers && difference) return difference;
    return Died(isolation, step, false);
  }
}

bool SendBatch(const Isolation& isolation,
               std::span<const model::Program> programs) {
  return SendAll(isolation.child.channel, EncodeRequest(kRunBatch, programs));
}

BatchOutcome ReceiveBatch(Isolation& isolation) {
  BatchOutcome outcome;
  for (;;) {
    char reply = 0;
    const Received received =
        ReceiveAll(isolation.child.channel, &reply, 1, isolation.timeout_ms);
    if (received != Received::kAll) {
      outcome.run_again = true;
      outcome.died = received == Received::kClosed;
      outcome.ending = EndChild(isolation.child, !outcome.died).words;
      return outcome;
    }
    if (reply == kAgrees) return outcome;
    Finding finding;
    if (reply == kDiffers) {
      finding.difference = ReceiveDifference(
          isolation.child.channel, finding.index, isolation.timeout_ms);
      if (finding.difference) {
        outcome.findings.push_back(std::move(finding));
        continue;
      }
    } else if (reply == kFailed) {
      if (const std::optional<std::uint32_t> index =
              ReceiveNumber(isolation.child.channel, isolation.timeout_ms)) {
        finding.index = *index;
        outcome.findings.push_back(std::move(finding));
        continue;
      }
    }
    // A reply cut off or garbled: the child is not to be trusted.
    outcome.run_again = true;
    outcome.ending = EndChild(isolation.child, true).words;
    return outcome;
  }
}

bool AwaitReady(Isolation& isolation) {
  // Generous: a virus scanner or an emulator may take seconds to start one.
  constexpr int kStartLimitMs = 60000;
  char reply = 0;
  if (ReceiveAll(isolation.child.channel, &reply, 1, kStartLimitMs) ==
          Received::kAll &&
      reply == kReady) {
    return true;
  }
  StopChild(isolation);
  return false;
}

void StopChild(Isolation& isolation) {
  static_cast<void>(EndChild(isolation.child, true));
}

std::optional<Difference> Isolated::Run(const model::Program& program) {
  EnsureChild(isolation);
  return RunStepwise(isolation, program);
}

std::optional<Difference> Isolated::RunFresh(const model::Program& program) {
  StopChild(isolation);
  return Run(program);
}

void Isolated::Send(std::span<const model::Program> programs) {
  EnsureChild(isolation);
  SendBatch(isolation, programs);  // a child that died says so on receiving
}

}  // namespace deep
