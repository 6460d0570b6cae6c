/*
 * Turns the result of a deep check into the Hungarian text a user reads, plus the sketches drawn
 * beside it. `FaultsReport` goes through the faults in order and picks one of three reports by how
 * the fault behaved: steady, unsteady, or a crash that no single program repeats. These are put
 * together from shared pieces that word the step, the outcome, the drawing, the place found and
 * the command to run again. `AgreementReport` covers a run without faults, and the smaller
 * functions give single notes. Everything is returned as a string built from the arguments;
 * nothing is printed or kept between calls.
 */
#include "deep/report.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "deep/replay.h"
#include "deep/wrapped.h"
#include "fence/child.h"
#include "model/articles.h"
#include "model/list_model.h"
#include "model/picture.h"
#include "model/sketch.h"

namespace deep {
namespace {

// Step `index` as the listing shows it: InsertAfter("ab"), ToLast, ...;
// in a program of several lists with its list named as C++ names it:
// b = EmptyList, InsertAfter(b, "ab"), ToLast(a).
std::string StepText(const model::Program& program, std::size_t index) {
  // `index` counts from 0 and isn't checked, so the caller must pass a step that is in the
  // program.
  const model::Step& step = program[index];
  std::string text(model::NameOf(step.operation));
  // The choice depends on the whole program, not on this step: once several lists occur, each step
  // names its list, even those on the first one.
  if (!model::UsesSeveralLists(program)) {
    if (model::IsInsertion(step.operation)) {
      text += "(" + model::ShortQuoted(step.text) + ")";
    }
    return text;
  }
  const std::string list = model::ListName(step.list);
  // Has to come before the bracketed form: with several lists a reset reads as an assignment, `b =
  // EmptyList`, and takes no list argument.
  if (step.operation == model::Operation::kReset) return list + " = " + text;
  text += "(" + list;
  if (model::IsInsertion(step.operation)) {
    text += ", " + model::ShortQuoted(step.text);
  }
  return text + ")";
}

// The list at the differing step drawn: after it, as the rules have it and
// as the implementation has it; before it, where the step did not return.
std::string Drawing(const model::Program& program,
                    const Difference& difference) {
  // Only a step that returned leaves a state of the implementation to draw. For any other failure
  // the picture shows the model alone.
  if (difference.failure != Failure::kDiffers) {
    std::string out =
        "A lista a lépés előtt, a szabályok szerint (> az aktuális elem):\n";
    // Steps count from 0, so running `difference.step` of them stops just before the failing one:
    // for step 4, shown as the 5th, steps 0 to 3 are run. The call further down passes `step + 1`
    // to include it.
    for (const std::string& line : model::DrawnModel(
             ModelAfter(program, difference.step, difference.step))) {
      out += "  " + line + "\n";
    }
    return out;
  }
  return "A lista a lépés után (> az aktuális elem):\n" +
         model::Picture(
             "a szabályok szerint:",
             model::DrawnModel(
                 ModelAfter(program, difference.step + 1, difference.step)),
             "a lista-típusban:", model::SplitLines(difference.picture));
}

}  // namespace

// Splits the cases as `Drawing` does: one sketch of the model before the step if the step did not
// return, otherwise two, the expected one first. A caller has to be ready for either length and
// can tell them apart by the titles set here.
std::vector<model::Sketch> Sketches(const model::Program& program,
                                    const Difference& difference) {
  if (difference.failure != Failure::kDiffers) {
    model::Sketch before = model::SketchOfModel(
        ModelAfter(program, difference.step, difference.step));
    before.title = "A lépés előtt, a szabályok szerint";
    return {before};
  }
  model::Sketch expected = model::SketchOfModel(
      ModelAfter(program, difference.step + 1, difference.step));
  expected.title = "A lépés után, a szabályok szerint";
  // A copy, so that setting the title leaves the caller's `difference` as it was.
  model::Sketch actual = difference.sketch;
  actual.title = "A lépés után, a lista-típusban";
  return {expected, actual};
}

namespace {

// The last `lines` lines of what the implementation wrote, indented.
std::string Tail(std::string_view output, std::size_t lines) {
  while (!output.empty() && output.back() == '\n') output.remove_suffix(1);
  // Walks back from the end, one line end per round. For "a\nb\nc" and 2 lines, `start` goes 5, 3,
  // 1, then steps past the line end to 2, which leaves "b\nc". Text with fewer lines brings
  // `start` to 0 and is kept whole.
  std::size_t start = output.size();
  for (std::size_t kept = 0; kept < lines && start > 0; ++kept) {
    // Searching from `start - 1` skips the line end found in the round before; from `start` the
    // same one would be found again. The loop's `start > 0` keeps the subtraction from wrapping
    // around.
    const std::size_t end = output.rfind('\n', start - 1);
    start = end == std::string_view::npos ? 0 : end;
  }
  if (start > 0) ++start;  // past the line end
  std::string out;
  for (std::size_t at = start; at < output.size();) {
    // The last line has no line end after it, so `find` gives `npos`; `min` turns that into the
    // end of the text.
    const std::size_t end = std::min(output.find('\n', at), output.size());
    out += "  " + std::string(output.substr(at, end - at)) + "\n";
    at = end + 1;
  }
  return out;
}

// What differs at the step, as the report and the unsteady report say it.
std::string Outcome(const model::Program& program,
                    const Difference& difference) {
  // `difference.step` counts from 0 and the reader's steps from 1, hence the `+ 1`. It matches the
  // numbers `Listing` prints, so the reader can look the step up there.
  std::string out = Wrapped(
      model::Capital(model::Numbered(difference.step + 1)) + " lépésnél (" +
      StepText(program, difference.step) + ") " + difference.what + ":");
  // An empty `expected` means there is no pair of values to set against each other; `actual` then
  // says by itself what happened.
  if (difference.expected.empty()) {
    out += "  " + difference.actual + "\n";
  } else {
    out += "  elvárt: " + difference.expected + "\n";
    out += "  kapott: " + difference.actual + "\n";
  }
  out += Wrapped("A megszegett szabály: " +
                 std::string(model::RuleSentence(RuleOf(program, difference))));
  return out;
}

// What the implementation wrote before it died: a sanitizer's report
// whole, anything else its last lines.
std::string Output(const Difference& difference) {
  if (difference.output.empty()) return "";
  // Sanitizer text gets room for 200 lines, against 20 for other output, since its stack traces
  // run long and the useful frames may stand far from the end.
  if (difference.failure == Failure::kSanitizer) {
    return "A sanitizer teljes jelentése:\n" + Tail(difference.output, 200);
  }
  // A step that differs did return, and its outcome and drawing already tell the story, so the
  // output is left out.
  if (difference.failure == Failure::kDiffers) return "";
  return "Amit a lista-típus utoljára kiírt:\n" + Tail(difference.output, 20);
}

// Where a program starts: "az üres listából", or from several.
std::string FromEmpty(const model::Program& program) {
  return model::UsesSeveralLists(program) ? "az üres listákból"
                                          : "az üres listából";
}

// "(32767 elemig)": how far the long programs fill the list.
std::string UpToFull() {
  return "(" + std::to_string(model::kMaxCount) + " elemig)";
}

// Where the fault showed: "a 6. véletlen programban".
std::string Where(const FoundFault& found) {
  // `found.index` is used as it is, without adding 1, unlike step numbers: programs are already
  // counted from 1 here.
  const std::string number = model::Numbered(found.index) + " ";
  switch (found.phase) {
    case Phase::kSaved:
      return "egy elmentett programban";
    case Phase::kShort:
      return number + "programban (a legfeljebb " +
             std::to_string(found.short_steps) + " lépéses programok közül)";
    case Phase::kRandom:
      return number + "véletlen programban";
    case Phase::kLists:
      return number + "többlistás véletlen programban";
    case Phase::kLong:
      return number + "hosszú programban " + UpToFull();
  }
  return "";
}

// The command that shows program `index` of the phase `found` was found
// in again; none for a saved program.
std::string Rerun(const Invocation& invocation, std::uint64_t seed,
                  const FoundFault& found, std::uint64_t index) {
  // `index` is a parameter of its own because a lost crash passes the last program of its range,
  // while the other reports pass `found.index`.
  const std::string number = std::to_string(seed);
  const auto again = [&invocation](const std::string& options) {
    return "Újra: " + Command(invocation, options) + "\n";
  };
  // For the phases whose programs depend on the seed: the seed is shown by itself and also put in
  // the command. `again` serves the short and long programs, whose command carries no seed.
  const auto seeded = [&](const std::string& options) {
    return "Kezdőérték: " + number + " (újra: " +
           Command(invocation, "--seed " + number + " " + options) + ")\n";
  };
  switch (found.phase) {
    case Phase::kSaved:
      return "";
    case Phase::kShort:
      // The short programs are what has to run again, so the random ones are cut down to 1.
      return again("--short " + std::to_string(found.short_steps) +
                   " --programs 1");
    case Phase::kRandom:
      // Asks for as many random programs as it takes to reach this one: for the 6th, `--programs
      // 6` with the same seed.
      return seeded("--programs " + std::to_string(index));
    // These run after the others, all of them in every run.
    case Phase::kLists:
      // Turns off the short programs and leaves a single random one, so that the run gets to the
      // phase wanted quickly.
      return seeded("--short 0 --programs 1");
    case Phase::kLong:
      return again("--short 0 --programs 1");
  }
  return "";
}

// Where the list type puts an element inserted with elements but no
// current element, in words: "az elejére".
std::string_view PlaceWords(model::OpenPlace place) {
  switch (place) {
    case model::OpenPlace::kFirst:
      return "az elejére";
    case model::OpenPlace::kLast:
      return "a végére";
    case model::OpenPlace::kBeforeLast:
      return "az utolsó elé";
  }
  return "";
}

// For a list type whose links cannot be read, a word on an earlier
// insertion with elements but no current element, whose place the model
// followed: a link it left wrong shows only at a later step, which is
// then the one blamed. "" where there is none.
std::string FollowedInsertion(const model::Program& program, std::size_t step,
                              const wire::Names& names) {
  // With readable links a wrong one can be compared at the step that made it, so there is no
  // earlier step to point to.
  if (names.link_fields) return "";
  model::ModelLists lists;
  // Replays the steps before the blamed one on fresh model lists and stops at the first insertion
  // that fits; later ones are not mentioned.
  for (std::size_t i = 0; i < step && i < program.size(); ++i) {
    const model::ModelList& before = lists[program[i].list];
    // Looks at the list before step `i` is applied. After the insertion the list would have
    // changed, and the test for elements without a current one would be about the wrong moment.
    if (program[i].place && !before.texts.empty() && !before.cursor) {
      return Wrapped(
          "Ha a listának van eleme, de nincs aktuális eleme, a lista-típus "
          "a beszúrt elemet " +
          std::string(PlaceWords(*program[i].place)) +
          " teszi (ezt a szabályok rá bízzák, a modell ezt követi). A mezői "
          "nem olvashatók, így a hiba " +
          model::Numbered(i + 1) + " lépésnél (" + StepText(program, i) +
          ") is keletkezhetett: egy ott rosszul kötött elem csak a későbbi "
          "lépéseken látszik.");
    }
    // Called for what it does to `lists`; the answer itself isn't needed here.
    static_cast<void>(model::ModelAnswer(lists, program[i]));
  }
  return "";
}

// Goes from the smallest program to what went wrong, then hints on the cause, then the means to
// repeat it. The implementation's own output comes last, as it can be the longest part.
std::string SteadyReport(std::size_t number, std::uint64_t seed,
                         const FoundFault& found, const wire::Names& names,
                         const Invocation& invocation) {
  const model::Program& program = found.fault.program;
  const Difference& difference = found.fault.difference;
  std::string out =
      std::to_string(number) + ". eltérés, " + Where(found) + ".\n";
  out += "A legkisebb program, amely még mutatja (" +
         std::to_string(program.size()) + " lépés, " + FromEmpty(program) +
         "):\n";
  out += Listing(program);
  out += Outcome(program, difference);
  out += Drawing(program, difference);
  // Takes it as a sign of state shared between lists that the smallest program still needs more
  // than one.
  if (model::UsesSeveralLists(program)) {
    out += Wrapped(
        "Egy listával nem jön elő: a lista-típus valamit a listái között "
        "közösen tart (például egy statikus változóban), pedig minden "
        "lista a saját elemeit, kurzorát, count értékét és hibajelzőjét "
        "tartja.");
  }
  out += FollowedInsertion(program, difference.step, names);
  // Both conditions matter: a crash on a short list says little about stack depth, and a long
  // program that merely differs did not run out of stack. The size is read from the default
  // `fence::Limits`, so the text follows if that default changes.
  if (found.phase == Phase::kLong && difference.failure == Failure::kCrashed) {
    out += Wrapped(
        "Ekkora listán gyakran a verem telik be (a lista-típusé " +
        std::to_string(fence::Limits{}.stack_mib) +
        " MiB, mint egy Visual Studióval fordított programé): egy elemenként "
        "önmagát hívó függvény (bejárás, másolás, felszabadítás) nem fér el "
        "benne.");
  }
  // An empty command means that there is no sanitizer run to offer, and then the hint is dropped
  // with it.
  if (difference.failure == Failure::kCrashed) {
    if (const std::string sanitized = SanitizerCommand(invocation, names);
        !sanitized.empty()) {
      out +=
          "Ha memóriahiba, a sanitizerekkel fordított mély ellenőrzés "
          "megnevezi:\n  " +
          sanitized + "\n";
    }
  }
  out += Rerun(invocation, seed, found, found.index);
  out += "C++ részlet, amely megismétli, a lista-típus saját neveivel:\n";
  out += ReplayFragment(program, difference, names);
  out += Output(difference);
  return out;
}

// Shows both outcomes side by side and leaves out the drawing and the C++ fragment that a steady
// fault gets, since a replay need not show the same thing twice.
std::string UnsteadyReport(std::size_t number, std::uint64_t seed,
                           const FoundFault& found,
                           const Invocation& invocation) {
  const model::Program& program = found.fault.program;
  std::string out = Wrapped(
      std::to_string(number) + ". eltérés, " + Where(found) +
      ", de a lista-típus ugyanarra a programra nem mindig ugyanúgy "
      "viselkedik (például inicializálatlan memória, egy összehasonlított "
      "cím vagy egy előző programból megmaradt statikus változó miatt).");
  out += "A program (" + std::to_string(program.size()) + " lépés, " +
         FromEmpty(program) + "):\n";
  out += Listing(program);
  out += "Egyszer:\n" + Outcome(program, found.fault.difference);
  // `again` holds the difference of the second run; when it is unset, that run agreed at every
  // step. Its step is looked up in the same program, so both outcomes refer to the listing above.
  if (found.again) {
    out += "Máskor, egy friss folyamatban:\n" + Outcome(program, *found.again);
  } else {
    out += "Máskor, egy friss folyamatban: minden lépés egyezett a modellel.\n";
  }
  out += Rerun(invocation, seed, found, found.index);
  out += Output(found.fault.difference);
  return out;
}

// The programs during which a child ended: "a 3–9. véletlen programok".
std::string Programs(const FoundFault& found) {
  // The Hungarian article depends on how the number is said ("a 3", but "az 5"), so it is chosen
  // from the first number of the range.
  const std::string range = std::string(model::Article(found.index)) + " " +
                            std::to_string(found.index) + "–" +
                            std::to_string(found.last) + ".";
  switch (found.phase) {
    case Phase::kShort:
      return range + " program (a legfeljebb " +
             std::to_string(found.short_steps) + " lépéses programok közül)";
    case Phase::kLists:
      return range + " többlistás véletlen program";
    case Phase::kLong:
      return range + " hosszú program " + UpToFull();
    default:
      return range + " véletlen programok";
  }
}

// No single program is to blame, so this report uses the range, the ending and the output, and
// never reads `found.fault`. The command is given `found.last`: for programs 3 to 9 of the random
// phase it asks for 9, which runs the whole range again in order.
std::string LostCrashReport(std::size_t number, std::uint64_t seed,
                            const FoundFault& found,
                            const Invocation& invocation) {
  // No brackets in brackets: the ending has its signal in its own.
  return Wrapped(std::to_string(number) +
                 ". eltérés: a lista-típus folyamata leállt " +
                 Programs(found) + " futása közben: " + found.ending +
                 ". Egyenként újrafuttatva egyik sem mutatja: a viselkedése "
                 "a korábbi programoktól függ, például egy statikus "
                 "változótól.") +
         Rerun(invocation, seed, found, found.last) +
         (found.output.empty()
              ? ""
              : "A sanitizer teljes jelentése:\n" + Tail(found.output, 200));
}

std::string SavedLine(const SearchResult& result, std::size_t saved) {
  if (saved == 0) return "";
  return "listcheck-deep: az elmentett " + std::to_string(saved) +
         " program közül " + std::to_string(result.saved_agreed) +
         " egyezett a modellel.\n";
}

}  // namespace

// Empty when neither inspection takes the list by reference. With both, the names are joined as
// "az IsEmpty és a Length".
std::string InspectionsLine(const wire::Names& names) {
  std::string which;
  if (names.is_empty_by_reference) which = "az IsEmpty";
  if (names.length_by_reference) {
    which += which.empty() ? "a Length" : " és a Length";
  }
  if (which.empty()) return "";
  return Wrapped("listcheck-deep: " + which +
                 " List&-et (C-ben List*-ot) vesz át, pedig a szabályok "
                 "szerint a lista másolatát kapja; az ellenőrzés azt is nézi, "
                 "hogy semmit sem változtat rajta.");
}

// `supplied` holds one entry per line, of two kinds: a plain name is a header that was missing,
// and one with `=` is an include that differs in case from the file. Missing names are gathered
// into one sentence, which goes first; each case mismatch gets a sentence of its own.
std::string SuppliedHeaders(std::string_view supplied) {
  std::string missing;
  std::string out;
  for (const std::string& entry : model::SplitLines(supplied)) {
    // "Lista.h=lista.h": an include that names a file in another case.
    if (const std::size_t equals = entry.find('=');
        equals != std::string::npos) {
      out += Wrapped("A forrás " + entry.substr(0, equals) +
                     " néven emeli be a mappa " + entry.substr(equals + 1) +
                     " fájlját: a Windows fájlnevei nem különböztetik meg a "
                     "kis- és nagybetűt, ezért a fordítás ezt a fájlt vette. "
                     "Más rendszeren a név betűre egyezzen.");
      continue;
    }
    if (!missing.empty()) missing += " és ";
    missing += std::string(model::ArticleBefore(entry)) + " " + entry;
  }
  if (missing.empty()) return out;
  return Wrapped("A mappából hiányzik " + missing +
                 ", amelyet a forrása beemel: a fordítás egy üreset tett "
                 "a helyére, mert a Visual Studio előre fordított fejléce a "
                 "lista-típusból semmit sem tartalmaz.") +
         out;
}

std::string CompilerWarnings(std::string_view said) {
  constexpr std::size_t kMostLines = 30;
  std::vector<std::string> lines = model::SplitLines(said);
  for (std::string& line : lines) {
    // Removes the `\r` that Windows line ends leave behind. This has to precede the erasing of
    // empty lines, or a line holding just `\r` would count as text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  std::erase_if(lines, [](const std::string& line) { return line.empty(); });
  if (lines.empty()) return "";
  std::string out = Wrapped(
      "A fordító figyelmeztetései a lista-típus forrásaira (optimalizálva, "
      "-Wall -Wextra):");
  for (std::size_t i = 0; i < lines.size() && i < kMostLines; ++i) {
    out += "  " + lines[i] + "\n";
  }
  // Says how much was cut: of 35 lines, 30 are shown and the note gives 5.
  if (lines.size() > kMostLines) {
    out += "  … (még " + std::to_string(lines.size() - kMostLines) + " sor)\n";
  }
  // The extra line end leaves a blank line between the warnings and whatever is printed next.
  return out + "\n";
}

std::string FaultLine(const FoundFault& found) {
  // Handled first because this kind has no failing step to name; the code below indexes
  // `found.fault.program` by the step of the difference.
  if (found.kind == FaultKind::kLostCrash) {
    return "a lista-típus folyamata leállt " + Programs(found) +
           " futása közben: " + found.ending;
  }
  const model::Program& program = found.fault.program;
  const Difference& difference = found.fault.difference;
  std::string line = model::Capital(model::Numbered(difference.step + 1)) +
                     " lépésnél (" + StepText(program, difference.step) + ") " +
                     difference.what + ": ";
  if (difference.expected.empty()) return line + difference.actual;
  return line + "elvárt " + difference.expected + ", kapott " +
         difference.actual;
}

// Repeated steps are folded into one line. A run with `first` 2 and `count` 4 is shown as "3–6."
// with "× 4" after the step, the numbers counting from 1.
std::string Listing(const model::Program& program) {
  std::string out;
  for (const model::Run& run : model::RunsOf(program)) {
    const std::string text = StepText(program, run.first);
    if (run.count == 1) {
      out += "  " + std::to_string(run.first + 1) + ". " + text + "\n";
    } else {
      out += "  " + std::to_string(run.first + 1) + "–" +
             std::to_string(run.first + run.count) + ". " + text + " × " +
             std::to_string(run.count) + "\n";
    }
  }
  return out;
}

// Lost crashes are left out, having no program to replay. Positions here can therefore differ from
// the numbers in the report: if the 2nd of three faults is a lost crash, the 3rd is the second
// program.
std::vector<model::Program> ProgramsOf(const SearchResult& result) {
  std::vector<model::Program> programs;
  for (const FoundFault& found : result.faults) {
    if (found.kind != FaultKind::kLostCrash) {
      programs.push_back(found.fault.program);
    }
  }
  return programs;
}

std::string Checked(std::uint64_t seed, std::uint64_t programs,
                    std::size_t short_steps, const SearchResult& result) {
  std::vector<std::string> parts;
  if (short_steps > 0) {
    parts.push_back("minden legfeljebb " + std::to_string(short_steps) +
                    " lépéses program (" +
                    std::to_string(result.short_programs) + " program)");
  }
  // Added without a condition, which is what makes `parts.front()` below valid when the other
  // phases did not run.
  parts.push_back("mind " + std::string(model::Article(programs)) + " " +
                  std::to_string(programs) + " véletlen program (" +
                  std::to_string(result.steps) +
                  " lépés, kezdőérték: " + std::to_string(seed) + ")");
  if (result.lists_programs > 0) {
    parts.push_back(std::string(model::Article(result.lists_programs)) + " " +
                    std::to_string(result.lists_programs) +
                    " többlistás véletlen program");
  }
  if (result.long_programs > 0) {
    parts.push_back(std::string(model::Article(result.long_programs)) + " " +
                    std::to_string(result.long_programs) + " hosszú program " +
                    UpToFull());
  }
  std::string out = parts.front();
  // Puts "és" before the last part and commas before the others: three parts read "A, B és C", two
  // read "A és B".
  for (std::size_t i = 1; i < parts.size(); ++i) {
    out += (i + 1 == parts.size() ? " és " : ", ") + parts[i];
  }
  return out;
}

// The clause on links is added only if they were compared, so that the report doesn't claim more
// than was checked.
std::string AgreementReport(std::uint64_t seed, std::size_t programs,
                            std::size_t short_steps, const SearchResult& result,
                            std::size_t saved, bool links_compared) {
  return SavedLine(result, saved) +
         Wrapped(
             "listcheck-deep: " + Checked(seed, programs, short_steps, result) +
             " egyezett a modellel: minden válasz, a hibajelző minden "
             "lépés után" +
             (links_compared ? ", és a láncolás" : "") + ".");
}

std::string FaultsReport(std::uint64_t seed, std::uint64_t programs,
                         const SearchResult& result, std::size_t saved,
                         const wire::Names& names, std::string_view replay_file,
                         const Invocation& invocation) {
  std::string out = SavedLine(result, saved);
  out += Wrapped("listcheck-deep: " + std::to_string(result.faults.size()) +
                 " eltérés a modelltől, vagyis attól, amit a lista-típus "
                 "szabályai adnak.");
  for (std::size_t i = 0; i < result.faults.size(); ++i) {
    const FoundFault& found = result.faults[i];
    out += "\n";
    switch (found.kind) {
      case FaultKind::kSteady:
        out += SteadyReport(i + 1, seed, found, names, invocation);
        break;
      case FaultKind::kUnsteady:
        out += UnsteadyReport(i + 1, seed, found, invocation);
        break;
      case FaultKind::kLostCrash:
        out += LostCrashReport(i + 1, seed, found, invocation);
        break;
    }
  }
  out += "\n";
  // At the limit the search may have stopped with faults still to find, so the reader is told to
  // expect more after fixing these.
  if (result.faults.size() >= kMaxFaults) {
    out += Wrapped("Egy futás legfeljebb " + std::to_string(kMaxFaults) +
                   " különböző eltérést keres: a javításuk után a többi is "
                   "előjön.");
  }
  // When lost crashes are all there is, no program can be replayed, and the instructions below
  // would have nothing to build.
  if (ProgramsOf(result).empty()) return out;
  // An empty `replay_file` means that no replay program was written in this run. The default name
  // then goes into both the command that writes it and the build commands, so the two fit together
  // when pasted one after the other.
  const std::string file =
      replay_file.empty() ? "replay.cpp" : std::string(replay_file);
  if (replay_file.empty()) {
    out +=
        "Ez a parancs megírja a próbaprogramot, amely minden lépés után "
        "ellenőriz:\n  " +
        Command(invocation, "--seed " + std::to_string(seed) + " --programs " +
                                std::to_string(programs) + " --replay " +
                                CommandWord(file)) +
        "\n";
  } else {
    out += "A próbaprogram, amely minden lépés után ellenőriz: " + file + "\n";
  }
  out += "Fordítása és futtatása a lista-típus forrásaival:\n";
  out += BuildCommands(file, names);
  return out;
}

}  // namespace deep
