/*
 * Runs the judge from the command line. RunCommand has the words parsed into Options and stops at
 * a wrong one or at the help text; Run then tests the output files, finds or builds the server,
 * starts it behind the fence and searches it for faults. The order in Run matters: the limits are
 * set before a server starts, the axioms get a server that is stopped before the search's own, and
 * the files and the report are made from the one SearchResult after the runner has stopped. The
 * exit code is 0 for agreement, 1 for a fault and 2 for a run that could not be done or written.
 */
#include "deep/command.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "deep/axioms.h"
#include "deep/build_server.h"
#include "deep/isolation.h"
#include "deep/progress.h"
#include "deep/replay.h"
#include "deep/report.h"
#include "deep/saved.h"
#include "deep/search.h"
#include "deep/text_reading.h"
#include "deep/wrapped.h"
#include "fence/child.h"
#include "kit/build.h"
#include "kit/run.h"
#include "model/picture.h"
#include "model/program.h"
#include "model/rules.h"
#include "model/sketch.h"
#include "utf8/paths.h"
#include "utf8/system.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace deep {
namespace {

// What the compiler warned of on the list type's sources, as its build
// left it beside `server`; "" where it left nothing.
std::string WarningsBeside(const std::string& server) {
  return kit::WholeFile(utf8::Path(server).parent_path() /
                        "listcheck-serve-warnings.txt");
}

constexpr std::uint64_t kDefaultSeed = 1;
constexpr int kDefaultTimeoutMs = 1000;

// The defaults and limits are written out in this text, not taken from the constants. A change to
// kDefaultSeed, kDefaultTimeoutMs, kMostShortSteps or the --memory range in ParseOptions has to be
// made here too, as does a new option.
constexpr std::string_view kUsage =
    "használat: listcheck-deep [KAPCSOLÓK] [MAPPA]\n"
    "A MAPPA lista-típusát (alapérték: amellyel ez a program fordult, vagy\n"
    "ha ilyen nincs, az aktuális mappa) lefordítja a készletből, és\n"
    "összeveti a szabályokkal. A fordítás megmarad a felhasználó\n"
    "gyorsítótárában, így a változatlan mappát nem fordítja újra.\n"
    "  --seed N          a véletlen programok kezdőértéke (alapérték: 1)\n"
    "  --programs N      a programok száma, legalább 1 (alapérték: 20000)\n"
    "  --short N         előbb minden legfeljebb N lépéses programot futtat,\n"
    "                    0 és 6 között (alapérték: 4)\n"
    "  --timeout MP      ennyi másodperc után egy lépés nem tért vissza,\n"
    "                    0,001 és 3600 között, például 0.5 (alapérték: 1)\n"
    "  --replay FÁJL     ide írja a próbaprogramot: a talált és az elmentett\n"
    "                    programokat megismétli, és minden lépés után\n"
    "                    ellenőriz\n"
    "  --failures FÁJL   az ebben elmentett programokat futtatja először, és\n"
    "                    hozzáírja az újonnan talált eltérések programjait\n"
    "  --memory MIB      a lista-típus memóriája legfeljebb ennyi MiB, 64 és\n"
    "                    65536 között (alapérték: 2048)\n"
    "  --header NÉV      ez a fejléc deklarálja a lista-típust, ha a mappa\n"
    "                    listcheck.conf fájlja mást nem mond\n"
    "  --namespace NÉV   a lista-típus névtere, ha a listcheck.conf mást nem\n"
    "                    mond\n"
#ifndef _WIN32
    "  --sanitize        a lista-típust az AddressSanitizerrel és az\n"
    "                    UndefinedBehaviorSanitizerrel fordítja: egy\n"
    "                    memóriahibánál megnevezi a hibás sort\n"
#endif
    "  --server PROGRAM  a lista-típussal már lefordított kiszolgáló; a MAPPA\n"
    "                    ekkor csak a kiírt parancsokban szerepel\n"
    "  --result FÁJL     a négy axióma és a mély ellenőrzés eredménye ide,\n"
    "                    gépi olvasásra (a listcheck-grade olvassa)\n"
    "  --help            ezt írja ki\n"
    "  --                ami utána jön, a MAPPA, akkor is, ha kötőjellel\n"
    "                    kezdődik\n"
    "Kilépési kód: 0, ha minden program egyezett a modellel, 1 eltérésnél,\n"
    "2 hibás parancssornál, olvashatatlan vagy írhatatlan fájlnál, vagy ha\n"
    "a MAPPA lista-típusa nem fordult le.\n";

// The command line as ParseOptions leaves it. When `wrong` is not empty, parsing stopped early or
// the options contradict each other, and the other fields are not to be used.
struct Options {
  std::uint64_t seed = kDefaultSeed;
  std::uint64_t programs = kDefaultPrograms;
  std::size_t short_steps = kDefaultShortSteps;
  int timeout_ms = kDefaultTimeoutMs;
  std::string replay;    // "" : none
  std::string failures;  // "" : none
  std::string server;    // "" : built for `folder`, or the one beside this
  std::string result;    // "" : none
  std::string folder;    // "" : the list type of the server beside this
  std::string header;    // "" : the folder's own, or the one found
  std::string list_namespace;
  std::size_t memory_mib = fence::Limits{}.memory_mib;
  bool sanitize = false;
  bool help = false;
  std::string wrong;  // what could not be taken, to say before the usage
};
// Seconds with up to three decimals, "." or ",", as milliseconds.
std::optional<int> ParseSeconds(std::string_view text) {
  // Works on digits alone, with no floating point, so the result is exact and does not depend on
  // the locale. "1.25" splits into "1" and "25" and gives 1000 + 200 + 50 = 1250. A second
  // separator stays in the fraction and is refused there as no digit.
  const std::size_t point = text.find_first_of(".,");
  const std::string_view whole = text.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? "" : text.substr(point + 1);
  // Four digits at most keep the sum below 10,000,000, well within an int. Both sides of a
  // separator need a digit: ".5" and "1." are refused.
  if (whole.empty() || whole.size() > 4 || fraction.size() > 3 ||
      (point != std::string_view::npos && fraction.empty())) {
    return std::nullopt;
  }
  int milliseconds = 0;
  for (const char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    milliseconds = milliseconds * 10 + (c - '0');
  }
  // The first decimal is worth 100 ms, the next 10, the third 1; a missing one adds nothing, so
  // "0,5" is 500.
  int scale = 100;
  milliseconds *= 1000;
  for (const char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    milliseconds += (c - '0') * scale;
    scale /= 10;
  }
  // The digits alone still allow 0 and 9999 seconds; the range is enforced here, on the finished
  // value.
  if (milliseconds < 1 || milliseconds > 3600 * 1000) return std::nullopt;
  return milliseconds;
}

// Takes decimal digits only: no sign, no space, no empty text. Nineteen digits are at most
// 9999999999999999999, which fits in 64 unsigned bits, so the loop cannot overflow; a number of
// twenty digits is refused even where it would fit.
std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// Walks the words after the program's name and stops at the first one it cannot take, so `wrong`
// tells of one mistake only. Checks that concern several options at once wait until the loop is
// over, because options may come in any order.
Options ParseOptions(const std::vector<std::string>& words) {
  Options options;
  const std::size_t count = words.size();
  const auto take_folder = [&options](std::string_view word) {
    if (!options.folder.empty()) {
      options.wrong = "egy MAPPA kell, nem több: " + std::string(word);
    } else if (word.empty()) {
      options.wrong = "üres MAPPA";
    } else {
      options.folder = word;
    }
  };
  for (std::size_t i = 1; i < count && options.wrong.empty(); ++i) {
    const std::string_view name = words[i];
    // Taken only when it is the sole argument. Beside others it is not special, and is refused
    // below as an unknown option.
    if (name == "--help" && count == 2) {
      options.help = true;
      return options;
    }
    // The inner loop shares `i`: it steps over the "--" itself, then takes each later word as a
    // folder, so a second one is still an error.
    if (name == "--") {
      for (++i; i < count && options.wrong.empty(); ++i) take_folder(words[i]);
      break;
    }
    // Only two dashes make an option: a word such as "-x" is taken as the folder.
    if (!name.starts_with("--")) {
      take_folder(name);
      continue;
    }
#ifndef _WIN32
    if (name == "--sanitize") {
      options.sanitize = true;
      continue;
    }
#endif
    constexpr std::array<std::string_view, 11> kValued = {
        "--seed",   "--programs", "--short",    "--timeout",
        "--replay", "--failures", "--server",   "--result",
        "--memory", "--header",   "--namespace"};
    if (std::ranges::find(kValued, name) == kValued.end()) {
      options.wrong = "ismeretlen kapcsoló: " + std::string(name);
      break;
    }
    // The next word is the value whatever it looks like, even if it starts with dashes; only the
    // end of the command line counts as a missing value.
    if (i + 1 == count) {
      options.wrong = "a " + std::string(name) + " után hiányzik az érték";
      break;
    }
    const std::string_view value_text = words[++i];
    // The error is set before the value is looked at. Each `break` in the branches below leaves
    // the loop with this message in place, and only a value that was taken reaches the clear() at
    // the end of the loop. A new branch must keep to this: break to refuse, fall through to
    // accept.
    options.wrong =
        "a " + std::string(name) + " értéke nem jó: " + std::string(value_text);
    if (name == "--timeout") {
      const std::optional<int> timeout = ParseSeconds(value_text);
      if (!timeout) break;
      options.timeout_ms = *timeout;
    } else if (name == "--replay" || name == "--failures" ||
               name == "--server" || name == "--result") {
      if (value_text.empty()) break;
      std::string& value = name == "--replay"     ? options.replay
                           : name == "--failures" ? options.failures
                           : name == "--server"   ? options.server
                                                  : options.result;
      value = value_text;
    } else if (name == "--header" || name == "--namespace") {
      // The value is put into a one-line settings text and given to the settings reader; only the
      // reader's error is used, and the option keeps the word as it was typed.
      const bool header = name == "--header";
      // The names a folder's settings file takes, and no others.
      if (!kit::ReadFolderSettings(
               std::string(header ? "header " : "namespace ") +
                   std::string(value_text),
               {})
               .error.empty()) {
        break;
      }
      (header ? options.header : options.list_namespace) = value_text;
    } else {
      const std::optional<std::uint64_t> value = ParseNumber(value_text);
      if (!value) break;
      // A number outside its option's range matches none of the conditions and ends in the last
      // branch, as --programs 0 or --memory 63 does, so it gets the same message as a text that is
      // no number.
      if (name == "--seed") {
        options.seed = *value;
      } else if (name == "--programs" && *value >= 1) {
        options.programs = *value;
      } else if (name == "--short" && *value <= kMostShortSteps) {
        options.short_steps = static_cast<std::size_t>(*value);
      } else if (name == "--memory" && *value >= 64 && *value <= 65536) {
        options.memory_mib = static_cast<std::size_t>(*value);
      } else {
        break;
      }
    }
    options.wrong.clear();
  }
  // These three options shape a build, and with --server there is none. Run relies on this check:
  // it never has to reconcile a given server with them.
  if (options.wrong.empty() && !options.server.empty() &&
      (options.sanitize || !options.header.empty() ||
       !options.list_namespace.empty())) {
    options.wrong =
        "a --server kiszolgálója már lefordult: a --sanitize, a --header és "
        "a --namespace csak fordításkor számít";
  }
  return options;
}

// Replaces the whole file. The stream is closed before fail() is asked, because buffered bytes may
// reach the disk, and fail to, only at the close.
bool WriteFile(const std::string& path, std::string_view text) {
  std::ofstream file(utf8::Path(path), std::ios::binary | std::ios::trunc);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  file.close();
  return !file.fail();
}

// The server built for the list type beside this program, in a build of
// the kit against a list type; "" where there is none, as where the judge
// is installed.
std::string ServerBesideThis() {
#ifdef _WIN32
  constexpr std::string_view kServer = "listcheck-serve.exe";
#else
  constexpr std::string_view kServer = "listcheck-serve";
#endif
  const std::filesystem::path self = utf8::Path(kit::ThisProgram());
  const std::filesystem::path server = self.parent_path() / utf8::Path(kServer);
  std::error_code error;
  // Without the program's own path the parent would be empty too, and the name would be looked up
  // in the current directory; the answer is then "" instead.
  if (self.empty() || !std::filesystem::is_regular_file(server, error)) {
    return "";
  }
  return utf8::Text(server);
}

// This program as the user's shell finds it: by its name where the PATH
// leads to it, by its whole path elsewhere.
std::string ProgramToPrint() {
  const std::string self = kit::ThisProgram();
  const std::string on_path = kit::FindOnPath("listcheck-deep");
  std::error_code error;
  // Compares the files, not the spellings, so a link on the PATH that leads to this program counts
  // as well. An error counts as a different file, and the whole path is printed.
  if (!on_path.empty() && std::filesystem::equivalent(
                              utf8::Path(on_path), utf8::Path(self), error)) {
    return "listcheck-deep";
  }
  return self.empty() ? "listcheck-deep" : CommandWord(self);
}

// Whether `path` can be written, found before a long run: a file that is
// there is opened to append, one that is not is made and taken away.
bool Writable(const std::string& path) {
  std::error_code error;
  const bool existed = std::filesystem::exists(utf8::Path(path), error);
  std::ofstream file(utf8::Path(path), std::ios::binary | std::ios::app);
  const bool open = file.is_open();
  file.close();
  if (open && !existed) std::filesystem::remove(utf8::Path(path), error);
  return open;
}

std::string_view OutcomeWord(AxiomOutcome outcome) {
  switch (outcome) {
    case AxiomOutcome::kHolds:
      return "holds";
    case AxiomOutcome::kFails:
      return "fails";
    case AxiomOutcome::kUnfinished:
      return "unfinished";
    case AxiomOutcome::kNotRun:
      break;
  }
  return "notrun";
}

// How the first fault of a run came out, as the grading reads it.
std::string_view DeepWord(const SearchResult& result) {
  // Only the first fault gives the word. A lost crash is recognized by its kind before its
  // difference is looked at; of the others, whatever neither differs nor hung counts as crashed.
  if (result.faults.empty()) return "agrees";
  const FoundFault& first = result.faults.front();
  if (first.kind == FaultKind::kLostCrash) return "crashed";
  switch (first.fault.difference.failure) {
    case Failure::kDiffers:
      return "differs";
    case Failure::kHung:
      return "hung";
    default:
      return "crashed";
  }
}

// A digest as the result file writes it: 16 hexadecimal digits.
std::string Hex(std::uint64_t value) {
  // Sixteen digits and the closing null. The cast gives snprintf the type that %llx expects,
  // whatever std::uint64_t is on the platform; 10 becomes "000000000000000a".
  std::array<char, 17> text{};
  static_cast<void>(std::snprintf(text.data(), text.size(), "%016llx",
                                  static_cast<unsigned long long>(value)));
  return text.data();
}

// One line of the result file: no line ends inside a field.
std::string ResultLine(std::string_view key, std::string_view value) {
  std::string line(key);
  line += ' ';
  for (const char c : value) line += c == '\n' || c == '\r' ? ' ' : c;
  return line + "\n";
}

// The result file: the four axioms, then the deep check's outcome, its
// first fault in one line, the rule that fault breaks and its shrunk
// program, a step a line.
struct FirstFault {
  // Run fills the first four fields by position when the server does not get ready, so their order
  // matters. ResultFile leaves out the line of an empty text.
  std::string line;
  std::string rule;
  std::string listing;
  std::string checked;        // what an agreeing run checked
  std::string sketches{};     // model::SketchLines of the first fault's step
  std::uint64_t answers = 0;  // SearchResult::answers
};

std::string ResultFile(const std::array<AxiomResult, 4>& axioms,
                       std::string_view deep, const FirstFault& first) {
  std::string out = "listcheck-deep-result 1\n";
  for (const AxiomResult& axiom : axioms) {
    out +=
        ResultLine("axiom", std::to_string(axiom.number) + " " +
                                std::string(OutcomeWord(axiom.outcome)) +
                                (axiom.line.empty() ? "" : " " + axiom.line));
  }
  out += ResultLine("deep", deep);
  if (!first.line.empty()) out += ResultLine("fault", first.line);
  if (!first.rule.empty()) out += ResultLine("rule", first.rule);
  if (!first.checked.empty()) out += ResultLine("checked", first.checked);
  // Written in every case, unlike the texts around it: a run that ended before the search has
  // sixteen zeros here.
  out += ResultLine("answers", Hex(first.answers));
  for (const std::string& line : model::SplitLines(first.sketches)) {
    out += ResultLine("sketch", line);
  }
  // Cuts the listing into lines without copying it; a last line with no newline ends at the end of
  // the text. The first two characters of each line are dropped, so a line must have at least two,
  // since the unsigned length end - at - 2 would wrap. From "  a\n  b\n" come the steps "a" and
  // "b".
  const std::string_view listing = first.listing;
  for (std::size_t at = 0; at < listing.size();) {
    const std::size_t end = std::min(listing.find('\n', at), listing.size());
    out += ResultLine("step", listing.substr(at + 2, end - at - 2));
    at = end + 1;
  }
  return out;
}

int Run(const Options& options) {
  const std::array<std::string, 2> outputs = {options.replay, options.result};
  if (const auto* const unwritable =
          std::ranges::find_if(outputs,
                               [](const std::string& file) {
                                 return !file.empty() && !Writable(file);
                               });
      unwritable != outputs.end()) {
    utf8::Write(stderr, "listcheck-deep: " + *unwritable + ": nem írható\n");
    return 2;
  }
  // What the reports need to print commands that repeat this run. The settings are the build
  // options that were given, joined by single spaces: --sanitize with --namespace a gives
  // "--namespace a --sanitize".
  Invocation invocation;
  invocation.program = ProgramToPrint();
  invocation.folder = options.folder;
  if (!options.header.empty()) {
    invocation.settings = "--header " + CommandWord(options.header);
  }
  if (!options.list_namespace.empty()) {
    if (!invocation.settings.empty()) invocation.settings += " ";
    invocation.settings += "--namespace " + options.list_namespace;
  }
  if (options.sanitize) {
    invocation.settings +=
        std::string(invocation.settings.empty() ? "" : " ") + "--sanitize";
  }
  // The server is looked for in three places: the one named by --server, then, only where no
  // folder is given, the one beside this program, and last a build of the folder, or of the
  // current one.
  std::string server = options.server;
  const bool builds = options.sanitize || !options.header.empty() ||
                      !options.list_namespace.empty();
  if (server.empty() && options.folder.empty()) {
    // Built against a list type, this program checks that one; the
    // options of a build need the folder to build.
    server = ServerBesideThis();
    // Build options cannot change a server that is already there, so they are refused rather than
    // ignored. With no server beside the program they go on to the build of the current folder.
    if (!server.empty() && builds) {
      utf8::Write(stderr,
                  "listcheck-deep: a --sanitize, a --header és a --namespace "
                  "egy mappa fordítását szabja meg: nevezze meg a MAPPÁT\n");
      return 2;
    }
  }
  Progress progress = ProgressOnTerminal();
  if (server.empty()) {
    const std::string folder = options.folder.empty() ? "." : options.folder;
    const BuiltServer built =
        BuildServer(folder, options.sanitize, options.header,
                    options.list_namespace, progress);
    if (built.server.empty()) {
      utf8::Write(stdout, "listcheck-deep: " + folder + ": " + built.words +
                              (built.log.empty() ? ".\n" : ":\n" + built.log));
      return 2;
    }
    server = built.server;
    // The build's time is not the run's: the line waits its second anew.
    progress.start = std::chrono::steady_clock::now();
  }
  SearchOptions search;
  search.seed = options.seed;
  search.programs = options.programs;
  search.short_steps = options.short_steps;
  if (!options.failures.empty()) {
    // Read before a server is started, so that a file with an error in it ends the run at once.
    SavedPrograms saved = ReadSaved(options.failures);
    if (!saved.error.empty()) {
      utf8::Write(stderr, "listcheck-deep: " + options.failures + ": " +
                              saved.error + "\n");
      return 2;
    }
    search.saved = std::move(saved.programs);
  }
  Isolated runner;
  // The settings below are complete before LayersInForce describes the limits and before either
  // server starts, so the report tells of the same fence that the runs had.
  runner.isolation.server = {server, "--serve"};
  runner.isolation.timeout_ms = options.timeout_ms;
  runner.isolation.limits.memory_mib = options.memory_mib;
  if (options.sanitize) runner.isolation.limits.sanitized = true;
  // Under every report: what fenced the list type's code.
  const std::string layers =
      Wrapped(fence::LayersInForce(runner.isolation.limits));
  // Starting gets ten seconds more than a step does: with the default of 1000 ms the server has
  // 11000 ms to get ready.
  runner.isolation.start_timeout_ms = options.timeout_ms + 10000;
  // Without --result there is nothing to write and that counts as success, so callers need not ask
  // for the option themselves.
  const auto write_result = [&options](const std::array<AxiomResult, 4>& axioms,
                                       std::string_view deep,
                                       const FirstFault& first = {}) {
    if (options.result.empty()) return true;
    return WriteFile(options.result, ResultFile(axioms, deep, first));
  };
  std::array<AxiomResult, 4> axioms{};
  // The axioms are checked only for the result file; without one they stay kNotRun and no report
  // here shows them.
  if (!options.result.empty()) {
    axioms = CheckAxioms(runner.isolation);
    runner.Stop();  // the programs start in a server of their own
  }
  const Start start = StartServer(runner.isolation);
  // Two different failures. A server that did not start at all is a problem of the command, with
  // exit code 2; one that started but never became ready failed with the list type's code in it,
  // which is a finding, reported with its output and exit code 1.
  if (!start.ready) {
    if (!start.started) {
      utf8::Write(stderr, "listcheck-deep: " + runner.isolation.server.front() +
                              ": " + start.words + "\n");
      return 2;
    }
    std::string report = "listcheck-deep: " + start.words + ".\n";
    if (!start.output.empty()) {
      report += "A lista-típus kimenete:\n" + start.output;
      if (report.back() != '\n') report += '\n';
    }
    utf8::Write(stdout, report + layers);
    // The axioms decided earlier are kept in the file beside this outcome, and the start's words
    // stand as the fault.
    write_result(axioms, start.hung ? "hung" : "crashed",
                 FirstFault{start.words, "", "", ""});
    return 1;
  }
  if (runner.isolation.subject.names.text_reading_open) {
    LearnTextReading(runner);
  }
  // Copied only after StartServer and LearnTextReading have had the runner, so that it holds what
  // they found. The reports below use this copy after the runner has stopped.
  const wire::Subject subject = runner.isolation.subject;
  utf8::Write(stdout,
              CompilerWarnings(WarningsBeside(runner.isolation.server[0])));
  utf8::Write(stdout, TextReadingLine(subject.names));
  utf8::Write(stdout, InspectionsLine(subject.names));
  utf8::Write(stdout, SuppliedHeaders(subject.names.supplied));
  if (!subject.has_empty_list) utf8::Write(stdout, kNoEmptyListNote);
  const SearchResult result = FindFaults(runner, search, progress);
  runner.Stop();

  // The saved programs and the new ones, each once: kept in the file, and
  // replayed by the replay program; the saved ones with the places the run
  // followed, as it ran them.
  std::vector<model::Program> kept(search.saved.size());
  std::ranges::transform(search.saved, kept.begin(),
                         [&result](const model::Program& saved) {
                           return model::Followed(saved, result.followed);
                         });
  for (const model::Program& program : ProgramsOf(result)) {
    // Compared with everything kept so far, so a saved program whose fault shows up again in the
    // same form is not added a second time.
    if (std::ranges::find(kept, program) == kept.end()) {
      kept.push_back(program);
    }
  }
  // A file that cannot be written does not end the run: the other files are still tried and the
  // report is still printed.
  bool files_written = true;
  if (!options.failures.empty() && !WriteSaved(options.failures, kept)) {
    utf8::Write(stderr,
                "listcheck-deep: " + options.failures + ": nem írható\n");
    files_written = false;
  }
  // The replay checks what the rules decide with those places.
  std::vector<model::Program> replayed;
  // A program that the rules do not judge when it starts from the empty list stays in the failures
  // file but is left out of the replay. If none remains, no replay file is written.
  std::ranges::copy_if(kept, std::back_inserter(replayed),
                       [](const model::Program& program) {
                         return model::IsJudged(model::FromEmptyList(program));
                       });
  if (!options.replay.empty() && !replayed.empty() &&
      !WriteFile(options.replay,
                 ReplayProgram(replayed, options.replay, subject.names))) {
    utf8::Write(stderr, "listcheck-deep: " + options.replay + ": nem írható\n");
    files_written = false;
  }
  FirstFault first;
  first.answers = result.answers;
  if (result.faults.empty()) {
    first.checked =
        Checked(options.seed, options.programs, options.short_steps, result);
  } else {
    const FoundFault& found = result.faults.front();
    first.line = FaultLine(found);
    // A lost crash gives the result file its line, but no rule, listing or sketches.
    if (found.kind != FaultKind::kLostCrash) {
      const Fault& fault = found.fault;
      first.rule = model::RuleSentence(RuleOf(fault.program, fault.difference));
    }
    // The steady fault's, which the report shrinks.
    if (found.kind == FaultKind::kSteady) {
      first.listing = Listing(found.fault.program);
      first.sketches = model::SketchLines(
          Sketches(found.fault.program, found.fault.difference));
    }
  }
  if (!write_result(axioms, DeepWord(result), first)) {
    utf8::Write(stderr, "listcheck-deep: " + options.result + ": nem írható\n");
    files_written = false;
  }
  if (result.faults.empty()) {
    utf8::Write(stdout, AgreementReport(options.seed, options.programs,
                                        options.short_steps, result,
                                        search.saved.size(),
                                        subject.names.link_fields) +
                            layers);
  } else {
    utf8::Write(stdout, FaultsReport(options.seed, options.programs, result,
                                     search.saved.size(), subject.names,
                                     options.replay, invocation) +
                            layers);
  }
  // A fault outweighs a failed write: with both, the exit code is 1, and 2 is left for a run that
  // agreed but could not write its files.
  if (!result.faults.empty()) return 1;
  return files_written ? 0 : 2;
}

}  // namespace

int RunCommand(int argc, char** argv) {
  const Options options = ParseOptions(utf8::Arguments(argc, argv));
  // Asked before anything else in the options is used. The usage goes to stderr after a mistake,
  // but to stdout when --help asked for it.
  if (!options.wrong.empty()) {
    utf8::Write(stderr, "listcheck-deep: " + options.wrong + "\n" +
                            std::string(kUsage));
    return 2;
  }
  if (options.help) {
    utf8::Write(stdout, kUsage);
    return 0;
  }
  return Run(options);
}

}  // namespace deep
