/*
 * Decodes bytes into operations on three lists, runs each on a real list and on its model, and
 * gives the first disagreement. The low half of an operation byte picks the operation and the high
 * half the list; insertions and copies read further bytes. An operation that gives an answer has
 * it compared at once, and after a step without a difference all three lists are compared with
 * their models. The nodes are released once the lists are gone, whether or not a difference was
 * found.
 */
#include "tests/programs/list_program.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "list/list.h"
#include "list/node_store.h"
#include "model/list_model.h"
#include "tests/in_process.h"

namespace model {
namespace {

constexpr std::size_t kLists = 3;
// Above the 255 characters an element keeps, so that programs also produce texts that must be cut.
constexpr std::size_t kMaxTextLength = 300;

// The sixteen values fill the low four bits of a program byte, so every byte decodes to an
// operation.
enum ProgramOperation : std::uint8_t {
  kReset,
  kIsEmpty,
  kLength,
  kReadCurrent,
  kIsFirst,
  kIsLast,
  kTakeError,
  kToFirst,
  kToLast,
  kNext,
  kInsertAfter,
  kInsertBefore,
  kCopyFrom,       // takes over another list's value; that list is reset
  kSnapshot,       // keeps a copy of the list's value for kCheckSnapshot
  kCheckSnapshot,  // the kept copy still reads as it did
  kStepPastEnd,    // ToLast then Next: elements but no current element
};

// Indexed by the enumerator's value, so the names must stay in the order of ProgramOperation.
constexpr std::array<std::string_view, 16> kProgramOperationNames = {
    "Reset",    "IsEmpty",  "Length",        "ReadCurrent",
    "IsFirst",  "IsLast",   "TakeError",     "ToFirst",
    "ToLast",   "Next",     "InsertAfter",   "InsertBefore",
    "CopyFrom", "Snapshot", "CheckSnapshot", "StepPastEnd"};

// A real list with its model, and a kept copy of each. The snapshots start out empty, so a check
// before any snapshot compares an empty list with an empty model.
struct Slot {
  list::List real = list::EmptyList;
  ModelList model;
  list::List snapshot = list::EmptyList;
  ModelList snapshot_model;
};

// Reads the program byte by byte; running out ends the program.
struct Reader {
  // Only a view: the caller's bytes must outlive the reader.
  std::span<const std::uint8_t> bytes;
  std::size_t next = 0;

  std::optional<std::uint8_t> Byte() {
    if (next == bytes.size()) return std::nullopt;
    return bytes[next++];
  }
};

// Takes three bytes, two for the length and one as the seed of the characters, so a long text
// costs little of the program. Bytes 3, 0, 65 give length 3 and the characters 65, 96 and 127. The
// length is taken modulo 301, so 301 itself becomes 0.
std::optional<std::string> ReadText(Reader& reader) {
  const auto low = reader.Byte();
  const auto high = reader.Byte();
  const auto seed = reader.Byte();
  if (!low || !high || !seed) return std::nullopt;
  const std::size_t length = (*low | (*high << 8)) % (kMaxTextLength + 1);
  std::string text(length, '\0');
  for (std::size_t i = 0; i < length; ++i) {
    text[i] = static_cast<char>(*seed + i * 31);
  }
  return text;
}

std::string Answer(bool value) { return value ? "true" : "false"; }

std::optional<std::string> Differs(std::string_view what, bool real,
                                   bool expected) {
  if (real == expected) return std::nullopt;
  return std::string(what) + " gave " + Answer(real) + ", the model gives " +
         Answer(expected);
}

// ReadCurrent on both, into a text that must stay as it was on failure.
std::optional<std::string> ReadsDiffer(std::string_view what, list::List& real,
                                       ModelList& model) {
  constexpr std::string_view kUntouched = "untouched";
  list::ElementText text = list::MakeElementText(kUntouched);
  list::ReadCurrent(real, text);
  // The parameter `model` hides the namespace of that name here. Unqualified calls go to the
  // model, and those with list:: to the real list.
  const std::optional<std::string> expected = ReadCurrent(model);
  // Views either `expected` or the constant, and both last until the return. When the model has no
  // current element, the real read must have left the preset text in place.
  const std::string_view want =
      expected ? std::string_view(*expected) : kUntouched;
  if (list::TextOf(text) == want) return std::nullopt;
  return std::string(what) + " gave " + Quoted(list::TextOf(text)) +
         ", the model gives " + Quoted(want);
}

// Every read of a copy must find its nodes alive and its texts unchanged.
std::optional<std::string> CheckSnapshot(Slot& slot) {
  list::List copy = slot.snapshot;
  ModelList& expected = slot.snapshot_model;
  if (auto difference = Differs("IsEmpty of the copy", list::IsEmpty(copy),
                                IsEmpty(expected))) {
    return difference;
  }
  if (list::Length(copy) != Length(expected)) {
    return std::string("Length of the copy changed");
  }
  if (auto difference =
          ReadsDiffer("ReadCurrent of the copy", copy, expected)) {
    return difference;
  }
  // The copy's chain may have grown through its original; walk all of it.
  std::size_t elements = 0;
  // Insertions through the original can make this chain longer than the copy's count, so its
  // length is not compared with it. The limit ends a walk that goes round in a cycle.
  for (const list::ListNode* node = copy.first; node != nullptr;
       node = node->next) {
    if (++elements > list::kMaxCount + 1u) {
      return std::string("the copy's chain does not end");
    }
  }
  slot.snapshot = copy;  // ReadCurrent may have set the copy's flag
  return std::nullopt;
}

struct StepResult {
  bool ran = true;  // false: the program ended inside the step
  std::optional<std::string> difference;
};

// A program that runs out in the middle of a step has ended normally, so no difference is
// reported.
StepResult ProgramEnded() { return StepResult{false, std::nullopt}; }

// Runs one operation on `slot`; gives the difference it found, if any.
StepResult RunStep(ProgramOperation operation, Reader& reader,
                   std::array<Slot, kLists>& slots, Slot& slot) {
  list::List& real = slot.real;
  ModelList& model = slot.model;
  switch (operation) {
    case kReset:
      // The slot's snapshot is left alone, so a later kCheckSnapshot can show that a copy survives
      // the reset of its original.
      real = list::EmptyList;
      model = ModelList{};
      return StepResult{};
    case kIsEmpty:
      return StepResult{
          true, Differs("IsEmpty", list::IsEmpty(real), IsEmpty(model))};
    case kLength: {
      const int answer = list::Length(real);
      if (answer != Length(model)) {
        return StepResult{true, "Length gave " + std::to_string(answer) +
                                    ", the model gives " +
                                    std::to_string(Length(model))};
      }
      return StepResult{};
    }
    case kReadCurrent:
      return StepResult{true, ReadsDiffer("ReadCurrent", real, model)};
    case kIsFirst:
      return StepResult{
          true, Differs("IsFirst", list::IsFirst(real), IsFirst(model))};
    case kIsLast:
      return StepResult{true,
                        Differs("IsLast", list::IsLast(real), IsLast(model))};
    case kTakeError:
      return StepResult{
          true, Differs("TakeError", list::TakeError(real), TakeError(model))};
    case kToFirst:
      list::ToFirst(real);
      ToFirst(model);
      return StepResult{};
    case kToLast:
      list::ToLast(real);
      ToLast(model);
      return StepResult{};
    case kNext:
      list::Next(real);
      Next(model);
      return StepResult{};
    case kInsertAfter:
    case kInsertBefore: {
      const std::optional<std::string> text = ReadText(reader);
      // The whole text is read before either side is changed, so a program that ends here leaves
      // the list and its model in agreement.
      if (!text) return ProgramEnded();
      const list::ElementText element = list::MakeElementText(*text);
      if (operation == kInsertAfter) {
        list::InsertAfter(real, element);
        // The model gets the uncut text and shortens it itself, which checks the cut made by
        // MakeElementText against the model's own.
        InsertAfter(model, *text);
      } else {
        list::InsertBefore(real, element);
        InsertBefore(model, *text);
      }
      return StepResult{};
    }
    case kCopyFrom: {
      const std::optional<std::uint8_t> source = reader.Byte();
      if (!source) return ProgramEnded();
      Slot& from = slots[*source % kLists];
      // Copying a list to itself must do nothing: the reset of the source below would otherwise
      // empty it.
      if (&from == &slot) return StepResult{};
      real = from.real;
      model = from.model;
      // Both lists would now insert into one chain, while their models are separate vectors that
      // can't see each other's insertions. Resetting the source leaves one working list on the
      // chain.
      from.real = list::EmptyList;
      from.model = ModelList{};
      return StepResult{};
    }
    case kSnapshot:
      // The real copy shares its nodes with the list, while the model copy is independent. Later
      // insertions may therefore appear in the snapshot's chain but not in its model.
      slot.snapshot = real;
      slot.snapshot_model = model;
      return StepResult{};
    case kCheckSnapshot:
      return StepResult{true, CheckSnapshot(slot)};
    case kStepPastEnd:
      list::ToLast(real);
      ToLast(model);
      list::Next(real);
      Next(model);
      return StepResult{};
  }
  return StepResult{};
}

}  // namespace

std::optional<std::string> RunListProgram(
    std::span<const std::uint8_t> program) {
  // Kept outside the block below so that it outlives the slots, whose lists must be gone before
  // the nodes they point to are released.
  std::optional<std::string> failure;
  {
    std::array<Slot, kLists> slots;
    Reader reader{program};
    for (std::size_t step = 1; !failure; ++step) {
      const std::optional<std::uint8_t> byte = reader.Byte();
      if (!byte) break;
      // For example, 0x5A has the low half 10, which is kInsertAfter, and the high half 5, which
      // modulo 3 is list 2.
      const auto operation = static_cast<ProgramOperation>(*byte & 0x0F);
      const std::size_t index = (*byte >> 4) % kLists;
      const auto where = [&] {
        return "step " + std::to_string(step) + " (" +
               std::string(kProgramOperationNames[operation]) + " on list " +
               std::to_string(index) + "): ";
      };
      StepResult result = RunStep(operation, reader, slots, slots[index]);
      if (!result.ran) break;
      if (result.difference) {
        failure = where() + *result.difference;
        break;
      }
      // Looks at all three lists and not just the one operated on: kCopyFrom changes two, and a
      // step on one list must not disturb another.
      for (std::size_t i = 0; i < kLists && !failure; ++i) {
        if (auto difference =
                in_process::CompareWithModel(slots[i].real, slots[i].model)) {
          failure =
              where() + "list " + std::to_string(i) + ": " + difference->words;
        }
      }
    }
  }
  // The loop above leaves by break and not by return, so this is reached after a failure as well,
  // and the next program starts without nodes from this one.
  list::ReleaseAllNodes();
  return failure;
}

}  // namespace model
