#include "deep/report.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "model/list_model.h"

namespace deep {
namespace {

// The step as the listing shows it: InsertAfter("ab"), ToLast, ...
std::string StepText(const model::Step& step) {
  std::string text(model::NameOf(step.operation));
  if (model::IsInsertion(step.operation)) {
    text += '(';
    text += model::Quoted(step.text);
    text += ')';
  }
  return text;
}

// A C++ character literal for `c`.
std::string CharLiteral(char c) {
  const std::string quoted = model::Quoted(std::string_view(&c, 1));
  std::string literal = "'";
  literal.append(quoted, 1, quoted.size() - 2);  // without the double quotes
  literal += '\'';
  return literal;
}

// A C++ expression that makes the ElementText `text`.
std::string TextExpression(const std::string& text, const Names& names) {
  if (names.text_shape == undertest::TextShape::kString) {
    return "ElementText(" + model::Quoted(text) + ")";
  }
  if (text.empty()) return "ElementText{}";
  std::string chars;
  for (const char c : text) {
    if (!chars.empty()) chars += ", ";
    chars += CharLiteral(c);
  }
  const std::string length = std::to_string(text.size());
  if (names.text_shape == undertest::TextShape::kPascalString) {
    return "ElementText{" + length + ", " + chars + "}";
  }
  if (!names.length_first)
    return "ElementText{{" + chars + "}, " + length + "}";
  return "ElementText{" + length + ", {" + chars + "}}";
}

// The last `lines` lines of what the implementation wrote, indented.
std::string Tail(std::string_view output, std::size_t lines) {
  while (!output.empty() && output.back() == '\n') output.remove_suffix(1);
  std::size_t start = output.size();
  for (std::size_t kept = 0; kept < lines && start > 0; ++kept) {
    const std::size_t end = output.rfind('\n', start - 1);
    start = end == std::string_view::npos ? 0 : end;
  }
  if (start > 0) ++start;  // past the line end
  std::string out;
  for (std::size_t at = start; at < output.size();) {
    const std::size_t end = std::min(output.find('\n', at), output.size());
    out += "  " + std::string(output.substr(at, end - at)) + "\n";
    at = end + 1;
  }
  return out;
}

// What differs at the step, as the report and the unsteady report say it.
std::string Outcome(const model::Program& program,
                    const Difference& difference) {
  std::string out = "A(z) " + std::to_string(difference.step + 1) +
                    ". lépésnél (" + StepText(program[difference.step]) + ") " +
                    difference.what + ":\n";
  if (difference.expected.empty()) {
    out += "  " + difference.actual + "\n";
  } else {
    out += "  elvárt: " + difference.expected + "\n";
    out += "  kapott: " + difference.actual + "\n";
  }
  return out;
}

std::string Listing(const model::Program& program) {
  std::string out;
  for (std::size_t i = 0; i < program.size(); ++i) {
    out += "  " + std::to_string(i + 1) + ". " + StepText(program[i]) + "\n";
  }
  return out;
}

std::string Rerun(std::uint64_t seed, std::size_t index) {
  return "Kezdőérték: " + std::to_string(seed) +
         " (újra: listcheck-deep --seed " + std::to_string(seed) +
         " --programs " + std::to_string(index) + ")\n";
}

// What the implementation wrote before it died: a sanitizer's report
// whole, anything else its last lines.
std::string Output(const Difference& difference) {
  if (difference.output.empty()) return "";
  if (difference.failure == Failure::kSanitizer) {
    return "A sanitizer teljes jelentése:\n" + Tail(difference.output, 200);
  }
  if (difference.failure == Failure::kDiffers) return "";
  return "Amit a lista-típus utoljára kiírt:\n" + Tail(difference.output, 20);
}

// The C++ answer the model gives, for the comment beside the call.
std::string CxxAnswer(const std::string& answer) {
  if (answer == "igaz") return "true";
  if (answer == "hamis") return "false";
  if (answer == model::kUnchanged) return "text marad, ahogy volt";
  return answer;
}

std::string ReplayLine(const model::Step& step, const std::string& answer,
                       const Names& names) {
  switch (step.operation) {
    case model::Operation::kReset:
      return "list = " + std::string(names.empty_list) + ";";
    case model::Operation::kReadCurrent:
      return "ReadCurrent(list, text);  // elvárt: " + CxxAnswer(answer);
    case model::Operation::kInsertAfter:
    case model::Operation::kInsertBefore:
      return std::string(model::NameOf(step.operation)) + "(list, " +
             TextExpression(step.text, names) + ");";
    case model::Operation::kToFirst:
    case model::Operation::kToLast:
    case model::Operation::kNext:
      return std::string(model::NameOf(step.operation)) + "(list);";
    default:
      return std::string(model::NameOf(step.operation)) +
             "(list);  // elvárt: " + CxxAnswer(answer);
  }
}

std::string Replay(const model::Program& program, const Difference& difference,
                   const Names& names) {
  std::string out;
  if (!names.list_namespace.empty()) {
    out += "  using namespace " + std::string(names.list_namespace) + ";\n";
  }
  out += "  List list = " + std::string(names.empty_list) + ";\n";
  const auto reads = [](const model::Step& step) {
    return step.operation == model::Operation::kReadCurrent;
  };
  if (std::ranges::any_of(program, reads)) out += "  ElementText text{};\n";
  model::ModelList expected;
  for (std::size_t i = 0; i < program.size(); ++i) {
    const std::string answer = model::ModelAnswer(expected, program[i]);
    const std::string line = ReplayLine(program[i], answer, names);
    out += "  " + line;
    if (i == difference.step) {
      out += line.find("//") == std::string::npos ? "  // itt tér el"
                                                  : ", itt tér el";
    }
    out += "\n";
  }
  return out;
}

}  // namespace

std::string AgreementReport(std::uint64_t seed, std::size_t programs,
                            std::size_t steps, bool links_compared) {
  return "listcheck-deep: mind a(z) " + std::to_string(programs) +
         " véletlen program (" + std::to_string(steps) +
         " lépés, kezdőérték: " + std::to_string(seed) +
         ") egyezett a modellel: minden válasz, a hibajelző minden lépés " +
         "után" + (links_compared ? ", és a láncolás" : "") + ".\n";
}

std::string DifferenceReport(std::uint64_t seed, std::size_t index,
                             const model::Program& program,
                             const Difference& difference, const Names& names) {
  std::string out = "listcheck-deep: eltérés a modelltől a(z) " +
                    std::to_string(index) + ". véletlen programban.\n";
  out += "A legkisebb program, amely még mutatja (" +
         std::to_string(program.size()) + " lépés, az üres listából):\n";
  out += Listing(program);
  out += Outcome(program, difference);
  out += Rerun(seed, index);
  out += "C++ részlet, amely megismétli, a lista-típus saját neveivel:\n";
  out += Replay(program, difference, names);
  out += Output(difference);
  return out;
}

std::string UnsteadyReport(std::uint64_t seed, std::size_t index,
                           const model::Program& program,
                           const Difference& seen,
                           const std::optional<Difference>& again) {
  std::string out =
      "listcheck-deep: eltérés a modelltől a(z) " + std::to_string(index) +
      ". véletlen programban, de a " +
      "lista-típus ugyanarra a programra nem mindig ugyanúgy " +
      "viselkedik (például inicializálatlan memória, egy " +
      "összehasonlított cím vagy egy előző programból megmaradt " +
      "statikus változó miatt).\n";
  out += "A program (" + std::to_string(program.size()) +
         " lépés, az üres listából):\n";
  out += Listing(program);
  out += "Egyszer:\n" + Outcome(program, seen);
  if (again) {
    out += "Máskor, egy friss folyamatban:\n" + Outcome(program, *again);
  } else {
    out += "Máskor, egy friss folyamatban: minden lépés egyezett a modellel.\n";
  }
  out += Rerun(seed, index);
  out += Output(seen);
  return out;
}

std::string LostCrashReport(std::uint64_t seed, std::size_t first,
                            std::size_t last, const std::string& ending) {
  return "listcheck-deep: a lista-típus folyamata leállt (" + ending +
         ") a(z) " + std::to_string(first) + "–" + std::to_string(last) +
         ". véletlen programok futása közben, de egyenként újrafuttatva " +
         "egyik sem mutatja: a viselkedése a korábbi programoktól függ " +
         "(például egy statikus változótól).\n" + Rerun(seed, last);
}

}  // namespace deep
