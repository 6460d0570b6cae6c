/*
 * Turns programs of list operations into C++ text that repeats them on the list type: a short
 * fragment with the expected answers as comments, and a complete program that checks itself. Both
 * walk a program run by run beside a model of the lists, whose answers become comments in the one
 * and comparisons in the other. The wire::Names record decides how calls, texts and checks are
 * spelled, so the text fits the list type's own shape. The remaining functions spell command
 * lines, to build the replay and to run the check again.
 */
#include "deep/replay.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "deep/wrapped.h"
#include "fence/child.h"
#include "model/list_model.h"
#include "model/picture.h"
#include "wire/fields.h"

namespace deep {
namespace {

using model::Operation;

// The variable of the list that `step` works on: "list", or in a program
// of several lists its name.
std::string Variable(const model::Program& program, const model::Step& step) {
  // This name must match the one Declarations gives, since both go into the same function body;
  // the two ask UsesSeveralLists of the same program, so they agree.
  return model::UsesSeveralLists(program) ? model::ListName(step.list) : "list";
}

// The declarations of a program's lists, each from the empty list.
std::string Declarations(const model::Program& program,
                         const wire::Names& names) {
  const std::string empty(names.empty_list);
  if (!model::UsesSeveralLists(program))
    return "  List list = " + empty + ";\n";
  // The highest list index decides the count, so a list that no step uses is declared too if a
  // later one is used: steps on lists 0 and 2 give three declarations. Starting from 1 keeps one
  // declaration even where the program has no steps.
  std::size_t lists = 1;
  for (const model::Step& step : program) {
    lists = std::max<std::size_t>(lists, step.list + 1U);
  }
  std::string out;
  for (std::size_t list = 0; list < lists; ++list) {
    out += "  List " + model::ListName(list) + " = " + empty + ";\n";
  }
  return out;
}

// Step `index` as the replay names it to the user: the report's words.
std::string Shown(const model::Program& program, std::size_t index) {
  const model::Step& step = program[index];
  std::string shown(model::NameOf(step.operation));
  const bool named = model::UsesSeveralLists(program);
  // With several lists a reset reads as an assignment, because the list is its target and not an
  // argument. With one list it falls through, gets no arguments and is shown by its bare name.
  if (named && step.operation == Operation::kReset) {
    return model::ListName(step.list) + " = " + shown;
  }
  std::string arguments = named ? model::ListName(step.list) : "";
  if (model::IsInsertion(step.operation)) {
    // The comma is needed only where a list name stands before the text. An insertion of x is
    // shown with ("x") for a single list, and with (A, "x") for a list named A among several.
    arguments += (named ? ", " : "") + model::Quoted(step.text);
  }
  return arguments.empty() ? shown : shown + "(" + arguments + ")";
}

// The list as an operation takes it: the variable, or its address.
std::string ListArgument(const wire::Names& names, Operation operation,
                         const std::string& variable) {
  // Whether an operation takes a pointer is asked for each operation, so one list type may mix
  // both kinds of parameter.
  return TakesPointer(names, operation) ? "&" + variable : variable;
}

// A C++ expression that makes the ElementText `text`, for the fragment.
std::string TextExpression(const std::string& text, const wire::Names& names) {
  if (names.text_shape == undertest::TextShape::kString) {
    return "ElementText(" + CxxLiteral(text) + ")";
  }
  // A char array takes a string literal of up to 255 characters and its NUL.
  if (names.text_shape == undertest::TextShape::kCString) {
    // substr clamps to what is there, so a short text passes unchanged and a longer one is cut to
    // the characters that fit before the NUL.
    return "ElementText{" +
           CxxLiteral(std::string_view(text).substr(0, model::kMaxTextLength)) +
           "}";
  }
  // Value initialisation already gives a zero length, so the two shapes with a stored length need
  // no character list here.
  if (text.empty()) return "ElementText{}";
  std::string chars;
  // A record holds the first 255 characters, as the server passes them.
  for (const char c : std::string_view(text).substr(0, model::kMaxTextLength)) {
    if (!chars.empty()) chars += ", ";
    // The character literal is made from CxxLiteral's string literal by swapping the outer quotes:
    // "a" becomes 'a', and a newline's "\x0a" becomes '\x0a'. A single quote is plain inside a
    // string literal but would end a character literal, so it alone gets a backslash.
    const std::string literal = CxxLiteral(std::string_view(&c, 1));
    chars +=
        "'" +
        (literal == "\"'\"" ? "\\'" : literal.substr(1, literal.size() - 2)) +
        "'";
  }
  // The length is clamped as the characters above are, so that the two agree: a text of 300
  // characters gives 255 characters and the length 255.
  const std::string length =
      std::to_string(std::min(text.size(), model::kMaxTextLength));
  // In this shape the length is itself the first element of the array, so length and characters
  // share one pair of braces. The records below need an inner pair for their character array, and
  // the order of the fields follows length_first.
  if (names.text_shape == undertest::TextShape::kPascalString) {
    return "ElementText{" + length + ", " + chars + "}";
  }
  if (!names.length_first) {
    return "ElementText{{" + chars + "}, " + length + "}";
  }
  return "ElementText{" + length + ", {" + chars + "}}";
}

// The call of `step`, with `text` the expression of an inserted text.
std::string Call(const model::Step& step, const wire::Names& names,
                 const std::string& text, const std::string& variable) {
  // Only the insertions use the text argument. ReadCurrent is given the variable named text, so
  // the surrounding code must declare one: ReplayFragment does so when a step reads,
  // ProgramFunction in every function it writes.
  const std::string name(model::NameOf(step.operation));
  const std::string list = ListArgument(names, step.operation, variable);
  switch (step.operation) {
    case Operation::kReset:
      // A reset has no function of its own to call; it assigns the empty list's expression to the
      // variable, the same expression Declarations starts from.
      return variable + " = " + std::string(names.empty_list);
    case Operation::kReadCurrent:
      return "ReadCurrent(" + list + ", text)";
    case Operation::kInsertAfter:
    case Operation::kInsertBefore:
      return name + "(" + list + ", " + text + ")";
    default:
      return name + "(" + list + ")";
  }
}

// What the comment at the differing step says.
std::string DiffersHere(const Difference& difference) {
  // A failure of another kind has no aspect to compare, so what happened and its detail are given
  // instead of an expected value.
  if (difference.failure != Failure::kDiffers) {
    return "itt: " + difference.what + ": " + difference.actual;
  }
  switch (difference.aspect) {
    case Aspect::kAnswer:
      return "itt tér el: a válasz " + difference.actual;
    case Aspect::kFlag:
      return "itt tér el: utána a hibajelző " + difference.actual +
             " (elvárt: " + difference.expected + ")";
    case Aspect::kLinks:
      return "itt tér el: " + difference.actual;
  }
  // Takes an aspect with no case above, so the step is still marked, without details.
  return "itt tér el";
}

// The model's answer as the fragment's comment gives it.
std::string CxxAnswer(const std::string& answer) {
  // The model answers in the report's Hungarian words; beside C++ code the truth values are better
  // read as C++ ones. Numbers and quoted texts pass through as they are.
  if (answer == "igaz") return "true";
  if (answer == "hamis") return "false";
  if (answer == model::kUnchanged) return "text marad, ahogy volt";
  return answer;
}

// Single quotes for a POSIX shell where a word needs them.
std::string ShellWord(std::string_view word) {
  // all_of holds for an empty range, so the empty word is excluded by hand: unquoted it would
  // vanish from the command and shift the arguments after it. The cast to unsigned char is needed
  // because isalnum is undefined for a negative char, which a UTF-8 byte may be.
  const bool plain = !word.empty() && std::ranges::all_of(word, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("_./-=+:,").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(word);
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one is
      // written, and the quoting opens again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

#ifdef _WIN32
// Double quotes for cmd.exe where a word has a space.
std::string CmdWord(std::string_view word) {
  // Windows tools may take a word that starts with a slash for an option, so paths are written
  // with backslashes. This is done before the test for quoting, and so holds for quoted and plain
  // words alike.
  std::string text(word);
  std::ranges::replace(text, '/', '\\');
  if (text.find_first_of(" &()^%") == std::string::npos) return text;
  return "\"" + text + "\"";
}
#endif

// The helpers of the replay program that depend on the text's shape.
std::string TextHelpers(const wire::Names& names) {
  // Two functions are built side by side, Fill in `out` and Read in `read`, because each shape
  // decides both bodies together. Both are left open in the switch and closed in the return. The
  // rest of the generated code touches a text's contents only through these two, whatever the
  // shape.
  std::string out =
      "// A text of the list type made of `size` bytes, and its bytes.\n"
      "[[maybe_unused]] void Fill(ElementText& text, const char* bytes, "
      "std::size_t size) {\n";
  std::string read =
      "[[maybe_unused]] std::string Read(const ElementText& text) {\n";
  switch (names.text_shape) {
    case undertest::TextShape::kPascalString:
      // The first byte holds the length, so one byte less than the array is left for characters:
      // 300 bytes given to a 256-byte text store 255 and the length 255.
      out +=
          "  size = std::min(size, sizeof(text) - 1);\n"
          "  text[0] = static_cast<unsigned char>(size);\n"
          "  std::memcpy(&text[1], bytes, size);\n";
      // The stored length comes from the list type and may be wrong, so it is clamped to the array
      // before the copy. The cast to unsigned char keeps lengths above 127 from turning negative.
      read +=
          "  const std::size_t size = std::min<std::size_t>(\n"
          "      static_cast<unsigned char>(text[0]), sizeof(text) - 1);\n"
          "  return std::string(reinterpret_cast<const char*>(&text[1]), "
          "size);\n";
      break;
    case undertest::TextShape::kCString:
      // The whole array is cleared first, so no rest of an earlier, longer text stays behind the
      // new one. Clamping to one less than the array leaves the last byte as the NUL.
      out +=
          "  size = std::min(size, sizeof(text) - 1);\n"
          "  std::memset(text, 0, sizeof(text));\n"
          "  std::memcpy(text, bytes, size);\n";
      // memchr stops at the array's end where strlen would run on, so a text the list type left
      // without a NUL is read as the whole array.
      read +=
          "  const char* chars = reinterpret_cast<const char*>(&text[0]);\n"
          "  const void* nul = std::memchr(chars, 0, sizeof(text));\n"
          "  return std::string(chars, nul == nullptr ? sizeof(text)\n"
          "      : static_cast<std::size_t>(static_cast<const char*>(nul) - "
          "chars));\n";
      break;
    case undertest::TextShape::kRecord: {
      // Both ways of binding give references named length and chars, so the code below is the same
      // for either. Without known field names a structured binding takes the fields by position,
      // and its order must therefore follow length_first. Swapping the two would bind the array as
      // the length.
      const std::string bind =
          names.named_record ? std::string(
                                   "  auto& length = text.length;\n"
                                   "  auto& chars = text.chars;\n")
          : names.length_first ? "  auto& [length, chars] = text;\n"
                               : "  auto& [chars, length] = text;\n";
      // remove_reference_t is needed for the named fields, where `auto& length` makes decltype a
      // reference type. For a structured binding decltype gives the field's own type, and it
      // changes nothing.
      out += bind +
             "  size = std::min(size, sizeof(chars));\n"
             "  length = static_cast<std::remove_reference_t<decltype(length)>>"
             "(size);\n"
             "  std::memcpy(&chars[0], bytes, size);\n";
      // The length is made unsigned before the clamp, so a negative one becomes a huge number and
      // then the array's size, never a read outside the array.
      read += bind +
              "  const std::size_t size = std::min<std::size_t>(\n"
              "      static_cast<std::size_t>(length), sizeof(chars));\n"
              "  return std::string(reinterpret_cast<const char*>(&chars[0]), "
              "size);\n";
      break;
    }
    case undertest::TextShape::kString:
      out += "  text = ElementText(std::string(bytes, size).c_str());\n";
      // Which of the two forms compiles depends on the list type's string class: one that has
      // data() and size(), or one that converts to std::string_view.
      read += names.text_has_data
                  ? "  return std::string(text.data(), text.size());\n"
                  : "  return std::string(std::string_view(text));\n";
      break;
  }
  return out + "}\n" + read + "}\n";
}

// The article before a number, as the report chooses it (model/articles.h).
// Safe in a signal handler: the watch says it too.
constexpr std::string_view kArticles =
    R"articles(// "a" or "az" before a number as it is spoken: az 1., a 2., az 5.
const char* Article(long long number) {
  long long group = number;
  int groups = 0;
  while (group >= 1000) {
    group /= 1000;
    ++groups;
  }
  if (groups == 1 && group == 1) return "az";  // "ezer"
  const long long lead = group >= 100 ? group / 100 : group >= 10 ? group / 10 : group;
  return lead == 5 || (group < 10 && lead == 1) ? "az" : "a";
}

// The same at a sentence's start.
const char* CapitalArticle(long long number) {
  return Article(number)[1] == 'z' ? "Az" : "A";
}

// The article, the number and its point: "az 5.".
[[maybe_unused]] std::string Numbered(long long number) {
  return std::string(Article(number)) + " " + std::to_string(number) + ".";
}
)articles";

// The checks the replay program makes after every step; the links only
// where the list has the fields.
std::string CheckHelpers(const wire::Names& names) {
  // The step's number and name are volatile because the watch reads them from a signal handler or
  // another thread while the step is still running. Same and Links both print the difference and
  // return false, so a generated check can be written as one `if` that returns false from the
  // program's function. Many helpers are marked maybe_unused, since which of them are called
  // depends on the programs and on the list type's fields.
  std::string out =
      "// The step under way, for the messages and the watch.\n"
      "volatile int step = 0;\n"
      "const char* volatile step_name = \"\";\n"
      "\n"
      "[[maybe_unused]] bool Same(const char* what, const std::string& "
      "expected,\n"
      "          const std::string& actual) {\n"
      "  if (expected == actual) return true;\n"
      "  std::printf(\"%s %d. lépésnél (%s) %s:\\n  elvárt: %s\\n  kapott: "
      "%s\\n\",\n"
      "              CapitalArticle(step), step, step_name, what, "
      "expected.c_str(), actual.c_str());\n"
      "  return false;\n"
      "}\n"
      "\n"
      "[[maybe_unused]] std::string Truth(bool value) { return value ? "
      "\"igaz\" : \"hamis\"; "
      "}\n"
      "[[maybe_unused]] std::string Flag(bool error) { return error ? "
      "\"beállítva\" : "
      "\"törölve\"; }\n"
      "\n"
      "[[maybe_unused]] std::string Quoted(const std::string& text) {\n"
      "  static const char kHex[] = \"0123456789abcdef\";\n"
      "  std::string quoted = \"\\\"\";\n"
      "  for (const char c : text) {\n"
      "    const auto byte = static_cast<unsigned char>(c);\n"
      "    if (byte >= 0x20 && byte < 0x7F && c != '\"' && c != '\\\\') {\n"
      "      quoted += c;\n"
      "    } else {\n"
      "      quoted += \"\\\\x\";\n"
      "      quoted += kHex[byte >> 4];\n"
      "      quoted += kHex[byte & 0x0F];\n"
      "    }\n"
      "  }\n"
      "  return quoted + \"\\\"\";\n"
      "}\n"
      "\n"
      "// The error flag, read without changing the list.\n"
      "[[maybe_unused]] bool ErrorFlag(const List& list) {\n";
  // Where there is no field to read, the flag can only be had from TakeError, an operation the
  // programs test as a step of its own. It is called on a copy of the List value, so a flag it
  // clears there stays set in the list under test and the next step still meets it.
  if (names.error_field) {
    out += "  return static_cast<bool>(list.error);\n";
  } else {
    const bool pointer = TakesPointer(names, Operation::kTakeError);
    out += "  List copy = list;\n  return static_cast<bool>(TakeError(" +
           std::string(pointer ? "&copy" : "copy") + "));\n";
  }
  out += "}\n";
  // SameLinks uses the fields first, current, previous, next and value, so it is written only
  // where they exist. ChecksAfter leaves out the call under the same condition; the two must
  // change together.
  if (!names.link_fields) return out;
  out +=
      "\n"
      "[[maybe_unused]] bool Links(const std::string& what) {\n"
      "  std::printf(\"%s %d. lépésnél (%s) a lista szerkezete a lépés után "
      "eltér:\\n  %s\\n\",\n"
      "              CapitalArticle(step), step, step_name, what.c_str());\n"
      "  return false;\n"
      "}\n"
      "\n"
      "// The links, texts, cursor (-1: none)";
  out += names.count_field ? " and count" : "";
  // The walk ends at the first node beyond `size`, so a list whose next fields form a circle ends
  // too: with size 3 it stops at index 4 and reports more than 3. With open 1 and the texts a,
  // new, b, a list that runs new, a, b with new current agrees: the current node is compared with
  // texts[1], the others with texts[0] and then texts[2]. If no node is current, the third would
  // want texts[3], and the `wanted < size` test keeps it from being read.
  out +=
      " the rules give.\n"
      "[[maybe_unused]] bool SameLinks(const List& list, const char* const* "
      "texts, int size,\n"
      "               int cursor, long long count, int open) {\n"
      "  if (list.first != nullptr && list.first->previous != nullptr) {\n"
      "    return Links(\"az első elem previous mezője nem üres\");\n"
      "  }\n"
      "  // open >= 0: the new element, texts[open], may stand anywhere but\n"
      "  // is the current one; the others keep their order.\n"
      "  int index = 0;\n"
      "  int other = 0;\n"
      "  int current = -1;\n"
      "  auto node = list.first;\n"
      "  decltype(node) previous = nullptr;\n"
      "  for (; node != nullptr && index <= size; node = node->next, ++index) "
      "{\n"
      "    if (node->previous != previous) {\n"
      "      return Links(Numbered(index + 1) +\n"
      "                   \" elem previous mezője nem az előző elem\");\n"
      "    }\n"
      "    const bool added = open >= 0 && node == list.current;\n"
      "    if (!added && other == open) ++other;\n"
      "    const int wanted = open < 0 ? index : added ? open : other++;\n"
      "    if (index < size && wanted < size &&\n"
      "        Read(node->value) != texts[wanted]) {\n"
      "      return Links((added ? std::string(\"az aktuális elem \")\n"
      "                          : Numbered(index + 1) + \" elem \") +\n"
      "                   Quoted(Read(node->value)) + \", elvárt: \" +\n"
      "                   (added ? \"az új elem \" : \"\") + "
      "Quoted(texts[wanted]));\n"
      "    }\n"
      "    if (node == list.current) current = index;\n"
      "    previous = node;\n"
      "  }\n"
      "  if (open >= 0 && current >= 0) cursor = current;\n"
      "  if (index != size) {\n"
      "    return Links(\"a next mezők mentén \" +\n"
      "                 (index > size ? \"több mint \" + std::to_string(size)\n"
      "                               : std::to_string(index)) +\n"
      "                 \" elem van, elvárt: \" + std::to_string(size));\n"
      "  }\n"
      "  if (list.current != nullptr && current < 0) {\n"
      "    return Links(\"az aktuális elem nincs a listában\");\n"
      "  }\n"
      "  if (current != cursor) {\n"
      "    return Links(\"a kurzor helye: \" +\n"
      "                 (current < 0 ? std::string(\"nincs aktuális elem\")\n"
      "                              : Numbered(current + 1) + \" elem\") +\n"
      "                 \", elvárt: \" +\n"
      "                 (cursor < 0 ? std::string(\"nincs aktuális elem\")\n"
      "                             : Numbered(cursor + 1) + \" elem\"));\n"
      "  }\n";
  // The parameter stays in both variants so that ChecksAfter can write one form of call. Without
  // the field the cast to void only keeps the compiler from warning about it.
  if (names.count_field) {
    out +=
        "  if (static_cast<long long>(list.count) != count) {\n"
        "    return Links(\"a count mező (az elemszám) \" +\n"
        "                 std::to_string(list.count) +\n"
        "                 \", elvárt: \" + std::to_string(count));\n"
        "  }\n";
  } else {
    out += "  static_cast<void>(count);\n";
  }
  out += "  return true;\n}\n";
  return out;
}

// The text ReadCurrent is given in the replay, guarded as the server
// guards it, and what ReadCurrent answers as the deep check has it.
std::string GuardHelpers() {
  // The guard is an unsigned char array, which needs no alignment, so it begins right at the
  // text's end. It is searched from its far end, so the first changed byte found tells how far the
  // write went: if guard[2] is the last one changed, i is 3 and 3 bytes are reported. This comes
  // before the comparison of texts, so a write past the end is told even where the text itself is
  // right. Arm must run before a read for the pattern to be there.
  const std::string guard = std::to_string(wire::kGuardBytes);
  const std::string pattern = std::to_string(wire::kGuardPattern);
  return "// The text ReadCurrent fills, followed by bytes of a pattern that "
         "a\n// ReadCurrent which writes past the text's end changes.\n"
         "struct Guarded {\n  ElementText text{};\n  unsigned char guard[" +
         guard + "];\n  void Arm() { std::memset(guard, " + pattern +
         ", sizeof guard); }\n};\n"
         "// What ReadCurrent answered: how far past the text it wrote, else "
         "the\n// text or that it left it as it was.\n"
         "[[maybe_unused]] std::string ReadAnswer(const Guarded& read,\n"
         "                                        const ElementText& marker) "
         "{\n"
         "  for (int i = sizeof read.guard; i > 0; --i) {\n"
         "    if (read.guard[i - 1] != " +
         pattern +
         ") {\n"
         "      return std::string(" +
         CxxLiteral(wire::kWrotePastText) +
         ") + \" (\" +\n             std::to_string(i) + \" bájtot)\";\n"
         "    }\n  }\n"
         "  return Read(read.text) == Read(marker) ? " +
         CxxLiteral(model::kUnchanged) + " : Quoted(Read(read.text));\n}\n";
}

// The watch over the steps: a step that crashes or does not return in
// kStepSeconds is named in the report's words, and the program exits with
// 1. A signal handler and an alarm on POSIX; an exception filter, abort's
// signal and a watchdog thread on Windows.
constexpr std::string_view kWatch =
    R"watch(// The watch: a step that crashes or does not return is named, exit 1.
constexpr int kStepSeconds = 5;

// Before each step, as the deep check does, the stack where the step's
// frames go holds one pattern, and before the program all of its own
// frame: a local the list type reads before it sets it, or a field its
// EmptyList() leaves unset, is then wrong the same way in every run.
template <std::size_t kBytes = 1024>
#if defined(_MSC_VER)
__declspec(noinline, safebuffers)
#else
__attribute__((noinline, no_stack_protector))
#endif
void PaintStack() {
  unsigned char area[kBytes];
  void* (*volatile const fill)(void*, int, std::size_t) = std::memset;
  fill(area, 0xA5, sizeof area);
}

// Only calls that are safe in a signal handler: write, and no buffer.
void Say(const char* text) {
#ifdef _WIN32
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text,
            static_cast<DWORD>(std::strlen(text)), &written, nullptr);
#else
  static_cast<void>(write(STDOUT_FILENO, text, std::strlen(text)));
#endif
}

[[noreturn]] void Stopped(const char* what, const char* words) {
  char number[16];
  int at = sizeof(number) - 1;
  number[at] = '\0';
  int value = step;
  do {
    number[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && at > 0);
  Say(CapitalArticle(step));
  Say(" ");
  Say(&number[at]);
  Say(". lépésnél (");
  Say(step_name);
  Say(") ");
  Say(what);
  Say(":\n  ");
  Say(words);
  Say("\n");
#ifdef _WIN32
  TerminateProcess(GetCurrentProcess(), 1);
#endif
  _exit(1);
}

[[noreturn]] void Crashed(const char* words) {
  Stopped("a lista-típus összeomlott", words);
}

[[noreturn]] void NotReturned() {
  Stopped("a lépés nem tért vissza",
          "5 másodperc után sem");
}

#ifdef _WIN32
volatile ULONGLONG armed_at = 0;

LONG WINAPI OnException(EXCEPTION_POINTERS* exception) {
  switch (exception->ExceptionRecord->ExceptionCode) {
    case EXCEPTION_ACCESS_VIOLATION:
      Crashed("memóriahiba (hozzáférési hiba, 0xC0000005)");
    case EXCEPTION_STACK_OVERFLOW:
      Crashed("veremtúlcsordulás (0xC00000FD)");
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      Crashed("aritmetikai hiba, osztás nullával (0xC0000094)");
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      Crashed("érvénytelen utasítás (0xC000001D)");
    default:
      Crashed("a program kivétellel leállt");
  }
}

void OnAbort(int) {
  Crashed("abort() hívás, például egy nem teljesült assert");
}

DWORD WINAPI Watchdog(void*) {
  for (;;) {
    Sleep(100);
    if (armed_at != 0 && GetTickCount64() - armed_at > kStepSeconds * 1000) {
      NotReturned();
    }
  }
}

void Watch() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(OnException);
  ULONG reserve = 64 * 1024;  // room for the filter after a stack overflow
  SetThreadStackGuarantee(&reserve);
  std::signal(SIGABRT, OnAbort);
  CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
}

void Arm() { armed_at = GetTickCount64(); }

// Runs `run` watched, on a thread whose stack is `bytes` long.
bool OnStack(bool (*run)(), unsigned bytes) {
  struct Call {
    bool (*run)();
    bool agrees;
  } call{run, false};
  const auto start = [](void* argument) -> DWORD {
    Call& call = *static_cast<Call*>(argument);
    Watch();
    PaintStack<65536>();
    call.agrees = call.run();
    return 0;
  };
  HANDLE thread = CreateThread(nullptr, bytes, start, &call,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) {
    Watch();
    PaintStack<65536>();
    return run();
  }
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return call.agrees;
}
#else
void OnSignal(int number) {
  switch (number) {
    case SIGSEGV:
      Crashed("memóriahiba (SIGSEGV)");
    case SIGBUS:
      Crashed("memóriahiba, hibás cím (SIGBUS)");
    case SIGFPE:
      Crashed("aritmetikai hiba, például osztás nullával (SIGFPE)");
    case SIGILL:
      Crashed("érvénytelen utasítás (SIGILL)");
    case SIGABRT:
      Crashed("abort() hívás, például egy nem teljesült assert (SIGABRT)");
    default:
      NotReturned();
  }
}

void Watch() {
  // Its own stack, so that a stack overflow is told too.
  static char stack[1 << 16];
  stack_t alternate{};
  alternate.ss_sp = stack;
  alternate.ss_size = sizeof(stack);
  sigaltstack(&alternate, nullptr);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const int number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM}) {
    sigaction(number, &action, nullptr);
  }
}

void Arm() { alarm(kStepSeconds); }

// Runs `run` watched, on a thread whose stack is `bytes` long.
bool OnStack(bool (*run)(), unsigned bytes) {
  struct Call {
    bool (*run)();
    bool agrees;
  } call{run, false};
  const auto start = [](void* argument) -> void* {
    Call& call = *static_cast<Call*>(argument);
    Watch();  // the signal stack is the thread's own
    PaintStack<65536>();
    call.agrees = call.run();
    return nullptr;
  };
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, bytes);
  pthread_t thread;
  if (pthread_create(&thread, &attributes, start, &call) != 0) {
    Watch();
    PaintStack<65536>();
    return run();
  }
  pthread_join(thread, nullptr);
  return call.agrees;
}
#endif

)watch";

// The code of one call of `step` on the list `variable`, whose answer the
// model gives as `answer`, that returns false where the answer differs;
// `indent` before each line.
std::string StepCode(const model::Step& step, const std::string& answer,
                     const wire::Names& names, const std::string& indent,
                     const std::string& variable) {
  // An inserted text goes through the variable `text`, filled just before the call, and not
  // through TextExpression as in the fragment. So Fill's clamping applies, and one form of call
  // serves all text shapes.
  const std::string call = Call(step, names, "text", variable);
  std::string out;
  switch (step.operation) {
    case Operation::kIsEmpty:
    case Operation::kIsFirst:
    case Operation::kIsLast:
    case Operation::kTakeError:
      // The cast to bool lets a list type answer with an int or another type that converts; Truth
      // then gives the same words as the model, and the comparison is of strings.
      out += "if (!Same(\"a válasz eltér\", " + CxxLiteral(answer) +
             ", Truth(static_cast<bool>(" + call + ")))) return false;\n";
      break;
    case Operation::kLength:
      // Widening to long long makes to_string's choice clear for any integer type and shows a
      // negative answer as negative.
      out += "if (!Same(\"a válasz eltér\", " + CxxLiteral(answer) +
             ", std::to_string(static_cast<long long>(" + call +
             ")))) return false;\n";
      break;
    case Operation::kReadCurrent:
      // The order matters: the marker goes into the text, the pattern into the guard, then comes
      // the call, then the check. ReadAnswer tells an untouched text by its being equal to the
      // marker, so without a fresh marker an earlier step's text would pass for an answer.
      out += "Fill(text, " + CxxLiteral(wire::kReadMarker) + ", " +
             std::to_string(wire::kReadMarker.size()) + ");\n";
      out += "read.Arm();\n";
      out += call + ";\n";
      out += "if (!Same(\"a válasz eltér\", " + CxxLiteral(answer) +
             ", ReadAnswer(read, marker))) {\n  return false;\n}\n";
      break;
    case Operation::kInsertAfter:
    case Operation::kInsertBefore:
      out += "Fill(text, " + CxxLiteral(step.text) + ", " +
             std::to_string(step.text.size()) + ");\n";
      out += call + ";\n";
      break;
    // The reset and the remaining operations have no answer to compare; what they did shows in the
    // checks after the step.
    default:
      out += call + ";\n";
      break;
  }
  // The code above is written without indentation and indented here line by line, so the same code
  // can stand in a loop body or directly in the function.
  std::string indented;
  for (const std::string& line : model::SplitLines(out)) {
    indented += indent + line + "\n";
  }
  return indented;
}

// The checks after a step, of the flag of the list `variable` and, where
// the list type has the fields and `links`, of its links, against the
// model after it.
std::string ChecksAfter(const model::ModelList& expected,
                        const wire::Names& names, bool links,
                        const std::string& variable) {
  // The flag is checked first and after every run, with or without link fields. The text compared
  // is the model's word for it, which Flag in the generated program must spell the same way.
  std::string out = "  if (!Same(\"a hibajelző a lépés után eltér\", " +
                    CxxLiteral(model::FlagWord(expected.error)) +
                    ", Flag(ErrorFlag(" + variable +
                    ")))) {\n    return false;\n  }\n";
  if (!names.link_fields || !links) return out;
  // A long list's texts by their runs, not one literal each.
  constexpr std::size_t kMostListed = 64;
  const std::size_t size = expected.texts.size();
  std::string texts = "nullptr";
  // Equal neighbours are counted and inserted together, so 100 equal texts give one line with a
  // count of 100. Only neighbours are joined, which keeps the order of the texts.
  if (size > kMostListed) {
    out += "  {\n    std::vector<const char*> texts;\n";
    for (std::size_t t = 0; t < size;) {
      std::size_t same = 1;
      while (t + same < size && expected.texts[t + same] == expected.texts[t]) {
        ++same;
      }
      out += "    texts.insert(texts.end(), " + std::to_string(same) + ", " +
             CxxLiteral(expected.texts[t]) + ");\n";
      t += same;
    }
    out += "  ";
    texts = "texts.data()";
  } else if (size > 0) {
    // Either branch for a list with elements opens a block, so that the name `texts` can be
    // declared again after the next run. An empty list opens none and passes nullptr, which
    // SameLinks does not read at size 0.
    out += "  {\n    const char* const texts[] = {";
    for (std::size_t t = 0; t < size; ++t) {
      out += (t == 0 ? "" : ", ") + CxxLiteral(expected.texts[t]);
    }
    out += "};\n  ";
    texts = "texts";
  }
  // The arguments follow SameLinks' parameters: texts, size, cursor, count, open. A cursor or open
  // place the model does not have is written as -1, which SameLinks takes as none.
  out += "  if (!SameLinks(" + variable + ", " + texts + ", " +
         std::to_string(size) + ", " +
         (expected.cursor ? std::to_string(*expected.cursor) : "-1") + ", " +
         std::to_string(expected.count) + ", " +
         (expected.open_place ? std::to_string(*expected.open_place) : "-1") +
         ")) return false;\n";
  // Closes the block opened above, on the same condition, size > 0, under which one was opened.
  if (size > 0) out += "  }\n";
  return out;
}

// The replay of one program as a function `name` that gives false at its
// first difference. A run of equal steps of a long program, whose answers
// are alike, is a loop, checked after its last step as the deep check
// checks it.
std::string ProgramFunction(const std::string& name,
                            const model::Program& program,
                            const wire::Names& names) {
  std::string out = "bool " + name + "() {\n";
  out += Declarations(program, names);
  // `text` is a reference to the text inside `read`, so whatever ReadCurrent writes past its end
  // lands in the guard. `marker` is filled once and only compared with after that.
  out +=
      "  Guarded read{};\n  [[maybe_unused]] ElementText& text = read.text;\n"
      "  ElementText marker{};\n";
  out += "  Fill(marker, " + CxxLiteral(wire::kReadMarker) + ", " +
         std::to_string(wire::kReadMarker.size()) + ");\n";
  // The model starts from empty lists like the generated declarations and goes through the same
  // steps, one ahead of the text being written.
  model::ModelLists lists;
  for (const model::Run& run : model::RunsOf(program)) {
    const model::Step& step = program[run.first];
    const std::string variable = Variable(program, step);
    model::ModelList& expected = lists[step.list];
    std::vector<std::string> answers;
    answers.reserve(run.count);
    // The answers of a whole run are collected before any of its code is written, because the
    // choice between a loop and single steps needs them all. It also leaves `expected` as it is
    // after the run's last step, which is what ChecksAfter compares with.
    for (std::size_t i = 0; i < run.count; ++i) {
      answers.push_back(model::ModelAnswer(expected, step));
    }
    const std::string shown = Shown(program, run.first);
    const bool alike = std::ranges::all_of(
        answers,
        [&](const std::string& answer) { return answer == answers[0]; });
    // Steps are counted from 1 for the user: a run with first 4 and count 3 is headed 5–7, and in
    // the loop step is 5 + i. One literal answer serves the whole loop, so a run whose answers
    // differ cannot take this form.
    if (run.count > 1 && alike) {
      out += "\n  // " + std::to_string(run.first + 1) + "–" +
             std::to_string(run.first + run.count) + ". ";
      out += shown + " × " + std::to_string(run.count) + "\n";
      out += "  step_name = " + CxxLiteral(shown) + ";\n";
      out +=
          "  for (int i = 0; i < " + std::to_string(run.count) + "; ++i) {\n";
      out += "    step = " + std::to_string(run.first + 1) +
             " + i;\n    Arm();\n    PaintStack();\n";
      out += StepCode(step, answers[0], names, "    ", variable);
      out += "  }\n";
    } else {
      // Here too the flag and links are checked once, after the run's last step; between the
      // single steps only the answers are compared.
      for (std::size_t i = 0; i < run.count; ++i) {
        const std::string number = std::to_string(run.first + i + 1);
        out += "\n  // " + number + ". ";
        out += shown + "\n";
        out += "  step = " + number + ";\n";
        out += "  step_name = " + CxxLiteral(shown) + ";\n";
        // Arm starts the time limit anew for this step, and PaintStack comes last before the
        // step's own code so that the stack holds the pattern when the list type is called. step
        // and step_name are set earlier, so the watch names the right step if this one stops.
        out += "  Arm();\n  PaintStack();\n";
        out += StepCode(step, answers[i], names, "  ", variable);
      }
    }
    // The links are asked for only where the last step's reading is kWhole; the flag is checked in
    // either case.
    const std::size_t last = run.first + run.count - 1;
    out += ChecksAfter(
        expected, names,
        model::ReadingOf(program, last) == model::Reading::kWhole, variable);
  }
  return out + "  return true;\n}\n";
}

}  // namespace

std::string CxxLiteral(std::string_view bytes) {
  // The question mark is escaped along with the quote and the backslash, so no trigraph can arise.
  // The result must stay one plain pair of quotes for a single byte, because TextExpression makes
  // character literals from it; a break needs an escape before it, so one byte has none.
  static constexpr std::string_view kHex = "0123456789abcdef";
  std::string literal = "\"";
  bool after_escape = false;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const bool printable =
        byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '?';
    // A hex escape takes every hex digit after it: the literal breaks.
    if (printable && after_escape &&
        std::isxdigit(static_cast<unsigned char>(c)) != 0) {
      literal += "\" \"";
    }
    if (printable || byte >= 0x80) {  // UTF-8 as it stands
      literal += c;
      after_escape = false;
    } else {
      literal += "\\x";
      literal += kHex[byte >> 4];
      literal += kHex[byte & 0x0F];
      after_escape = true;
    }
  }
  return literal + "\"";
}

std::string ReplayFragment(const model::Program& program,
                           const Difference& difference,
                           const wire::Names& names) {
  // The fragment is meant to stand inside a function: its lines are indented and the using
  // directive is local to it.
  std::string out;
  if (!names.list_namespace.empty()) {
    out += "  using namespace " + std::string(names.list_namespace) + ";\n";
  }
  out += Declarations(program, names);
  const auto reads = [](const model::Step& step) {
    return step.operation == Operation::kReadCurrent;
  };
  // `text` is declared only for a program that reads, the only steps whose call names it;
  // otherwise the user's compiler would warn of an unused variable.
  if (std::ranges::any_of(program, reads)) out += "  ElementText text{};\n";
  model::ModelLists lists;
  for (const model::Run& run : model::RunsOf(program)) {
    const model::Step& step = program[run.first];
    std::string answer;
    // The model must take each step of the run, even though only the last answer is kept;
    // otherwise the lists would be behind for the runs that follow.
    for (std::size_t i = 0; i < run.count; ++i) {
      answer = model::ModelAnswer(lists, step);
    }
    // The text expression is made for any step, but Call puts it only into insertions.
    std::string line = Call(step, names, TextExpression(step.text, names),
                            Variable(program, step)) +
                       ";";
    // A long program's run as a loop; the model's answer is the last one's.
    if (run.count > 1) {
      line.insert(
          0, "for (int i = 0; i < " + std::to_string(run.count) + "; ++i) ");
    }
    std::string comment;
    if (!answer.empty()) comment = "elvárt: " + CxxAnswer(answer);
    // The step is compared with the run's half-open range: a run with first 4 and count 3 holds
    // the indexes 4, 5 and 6. The mark stands at the loop as a whole, without telling which pass
    // of it differed.
    if (difference.step >= run.first &&
        difference.step < run.first + run.count) {
      comment += (comment.empty() ? "" : "; ") + DiffersHere(difference);
    }
    // A comment that does not fit beside its call stands above it.
    std::string beside = "  " + line;
    if (!comment.empty()) beside.append("  // ").append(comment);
    // A call without a comment stays on its line at any length, since there is nothing to move
    // above it.
    if (comment.empty() || model::Columns(beside) <= 80) {
      out += beside + "\n";
    } else {
      out += Wrapped(comment, "  // ", "  // ") + "  " + line + "\n";
    }
  }
  return out;
}

std::string ReplayProgram(std::span<const model::Program> programs,
                          std::string_view file, const wire::Names& names) {
  // The build of a folder knows the program by its first line, and takes
  // it for none of the list type's sources (cmake/list_sources.cmake).
  std::string out =
      "// A replay program written by listcheck-deep. It runs on the list "
      "type\n"
      "// the programs on which listcheck-deep found it breaking a rule, and\n"
      "// checks after every step what listcheck-deep checked. Exit status: "
      "0\n"
      "// when every step agrees with the rules, 1 when one does not.\n//\n";
  // BuildCommands indents its lines by two spaces, so putting only the slashes before them leaves
  // the commands apart from the prose of the header.
  const std::string commands = BuildCommands(file, names);
  for (const std::string& line : model::SplitLines(commands)) {
    out += "//" + line + "\n";
  }
  out +=
      "\n#include <algorithm>\n#include <cstddef>\n#include <cstdio>\n"
      "#include <cstdlib>\n#include <cstring>\n#include <string>\n"
      "#include <string_view>\n#include <type_traits>\n#include <vector>\n\n"
      "#ifdef _WIN32\n#include <windows.h>\n#include "
      "<csignal>\n#else\n#include <pthread.h>\n#include <signal.h>\n"
      "#include <unistd.h>\n"
      "#endif\n\n";
  // A list type written in C is compiled as C by the command above, so its functions have
  // unmangled names; without extern "C" the replay would not link with them.
  if (names.c_header) {
    out += "extern \"C\" {\n#include " + CxxLiteral(names.header) + "\n}\n";
  } else {
    out += "#include " + CxxLiteral(names.header) + "\n";
  }
  // The command line renames the list type's own main; this one stays.
  out += "#ifdef main\n#undef main\n#endif\n\n";
  // This has to follow the include, because a using directive needs the namespace to be declared
  // already.
  if (!names.list_namespace.empty()) {
    out += "using namespace " + std::string(names.list_namespace) + ";\n\n";
  }
  // The order of the blocks is the order of use. CheckHelpers needs CapitalArticle and Numbered
  // from the articles and Read from the text helpers, GuardHelpers needs Read and Quoted, and the
  // watch needs step, step_name and CapitalArticle. The programs' functions come last, since they
  // call into all of these.
  out += "namespace {\n\n" + std::string(kArticles) + "\n" +
         TextHelpers(names) + "\n" + CheckHelpers(names) + "\n" +
         GuardHelpers() + "\n" + std::string(kWatch);
  for (std::size_t i = 0; i < programs.size(); ++i) {
    out += "\n// " + std::to_string(i + 1) + ". program\n";
    out +=
        ProgramFunction("Program" + std::to_string(i + 1), programs[i], names);
  }
  out +=
      "\nbool RunAll() {\n"
      "  bool agrees = true;\n";
  for (std::size_t i = 0; i < programs.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    // A heading is of use only where messages of several programs have to be told apart, since
    // each program counts its steps from 1.
    if (programs.size() > 1) {
      out += "  std::printf(\"" + number + ". program:\\n\");\n";
    }
    // The call stands to the left of &&, so a program still runs when an earlier one has differed;
    // the other way round, the first difference would end them all. A crash or a timeout does end
    // the rest, as the watch exits the process.
    out += "  agrees = Program" + number + "() && agrees;\n";
  }
  // The environment variable is set before execv, so the restarted program finds it and goes on
  // instead of starting itself again. The output is unbuffered for another reason too: the watch
  // leaves through _exit, which does not flush, and buffered messages of earlier steps would be
  // lost. OnStack takes its size in bytes, so the limit in MiB is shifted by 20: 8 MiB would be
  // written as 8388608.
  out +=
      "  return agrees;\n}\n\n}  // namespace\n\n"
      "int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {\n"
      "#if defined(__linux__) && defined(__GLIBC__)\n"
      "  // The heap as the deep check gives it to the list type: what malloc\n"
      "  // gives and what is freed holds a pattern. The C library reads that\n"
      "  // at the start only, so the program starts itself again, once.\n"
      "  if (std::getenv(\"LISTCHECK_REPLAY_HEAP\") == nullptr) {\n"
      "    setenv(\"LISTCHECK_REPLAY_HEAP\", \"1\", 1);\n"
      "    setenv(\"GLIBC_TUNABLES\", \"glibc.malloc.perturb=165\", 1);\n"
      "    execv(\"/proc/self/exe\", argv);  // where it fails, as it is\n"
      "  }\n"
      "#endif\n"
      "  // Unbuffered, so that what the watch writes comes after it.\n"
      "  std::setvbuf(stdout, nullptr, _IONBF, 0);\n"
      "  // The stack the deep check gives the list type, so that one that\n"
      "  // recurses once an element runs out of it here too.\n"
      "  const bool agrees = OnStack(RunAll, " +
      std::to_string(fence::Limits{}.stack_mib << 20) +
      ");\n"
      "  if (agrees) std::printf(\"Minden lépés egyezett a "
      "szabályokkal.\\n\");\n"
      "  return agrees ? 0 : 1;\n}\n";
  return out;
}

std::string CommandWord(std::string_view word) {
#ifdef _WIN32
  return CmdWord(word);
#else
  return ShellWord(word);
#endif
}

std::string Command(const Invocation& invocation, std::string_view options) {
  std::string command = invocation.program;
  // `options` go ahead of the invocation's settings, and the folder stays last. Program and
  // settings are taken as they stand, so whoever fills them must have quoted them already; only
  // the folder is quoted here.
  if (!options.empty()) command += " " + std::string(options);
  if (!invocation.settings.empty()) command += " " + invocation.settings;
  if (invocation.folder.empty()) return command;
  // A folder that looks like an option is still the folder.
  if (invocation.folder.starts_with('-')) command += " --";
  return command + " " + CommandWord(invocation.folder);
}

std::string SanitizerCommand(const Invocation& invocation,
                             const wire::Names& names) {
#ifdef _WIN32
  // An empty result means there is no such command to offer. On Windows that is the answer for any
  // invocation.
  static_cast<void>(invocation);
  static_cast<void>(names);
  return "";
#else
  // A run already under the sanitizers has nothing to gain from being told to use them.
  if (names.sanitized) return "";
  // A run without a folder checked the list type its server was built
  // with: the sanitizers' build needs its folder.
  Invocation sanitized = invocation;
  // The folder, header and namespace are taken from what the server was built with. The settings
  // are replaced, not added to, so nothing from the original run's settings is carried over in
  // this case.
  if (sanitized.folder.empty()) {
    sanitized.folder = names.include_dir;
    sanitized.settings = "--header " + ShellWord(names.header);
    if (!names.list_namespace.empty()) {
      sanitized.settings += " --namespace " + names.list_namespace;
    }
  }
  return Command(sanitized, "--sanitize");
#endif
}

std::string BuildCommands(std::string_view file, const wire::Names& names) {
  const std::vector<std::string> sources = model::SplitLines(names.sources);
  std::string gcc = "g++";
  // -std=c++20 would be a warning for the C sources.
  if (!names.c_header) gcc += " -std=c++20";
  // The list type's own folder is searched before the supplied one, so where both hold a header of
  // the same name, its own is taken.
  gcc += " -I" + ShellWord(names.include_dir);
  if (!names.supplied_dir.empty()) gcc += " -I" + ShellWord(names.supplied_dir);
  // The macro reaches the replay's file as well, because one command compiles everything;
  // ReplayProgram therefore undefines main after the list type's header. The name here and that
  // #undef belong together.
  if (names.has_main) gcc += " -Dmain=listcheck_their_main";
  // The error the sanitizers found shows only under them.
  if (names.sanitized) {
    gcc += " -g -fsanitize=address,undefined -fno-sanitize-recover=all";
  }
  gcc += " " + ShellWord(file);
  // g++ compiles a .c file as C++ unless told otherwise. The option holds for the files after it,
  // so the replay's own file must come before it, and -x none then returns to choosing by the
  // file's ending.
  if (names.c_header) gcc += " -x c";
  for (const std::string& source : sources) gcc += " " + ShellWord(source);
  if (names.c_header) gcc += " -x none";
  // && runs the program only if the build succeeded, so an older replay left in the folder is not
  // run by mistake.
  gcc += " -o replay && ./replay";
#ifdef _WIN32
  // MSVC reads the source as UTF-8 only when told; it compiles .c as C.
  std::string cl =
      "cl /nologo /utf-8 /EHsc /std:c++20 /I" + CmdWord(names.include_dir);
  if (!names.supplied_dir.empty()) cl += " /I" + CmdWord(names.supplied_dir);
  if (names.has_main) cl += " /Dmain=listcheck_their_main";
  cl += " " + CmdWord(file);
  for (const std::string& source : sources) cl += " " + CmdWord(source);
  cl += " /Fe:replay.exe && replay.exe";
  // Windows gets both commands, one a line, since either compiler may be installed; ReplayProgram
  // splits them again into comment lines.
  return "  " + gcc + "\n  " + cl + "\n";
#else
  return "  " + gcc + "\n";
#endif
}

}  // namespace deep
