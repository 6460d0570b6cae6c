// What the server saw of the list type after a step: the answer, the error
// flag and, where the list has the record fields of the data model, the
// fields as read. The judge compares these with the model; the server
// never judges.

#ifndef LISTCHECK_WIRE_FIELDS_H_
#define LISTCHECK_WIRE_FIELDS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wire {

// A list's record fields as read at one moment. Nodes are known by their
// addresses alone, which are never followed outside the server.
struct RecordFields {
  struct Node {
    std::uintptr_t address = 0;
    std::uintptr_t next = 0;
    std::uintptr_t previous = 0;
    std::string value;
  };
  std::uintptr_t current = 0;
  // From first along next, at most the bound it was read with; a node met
  // again (a cycle) is read again.
  std::vector<Node> chain;
  std::optional<bool> error;  // where the list has an error field
  std::optional<int> count;   // where it has a count field: as compared
  std::string count_text;     // and as its own type prints
};

// The text ReadCurrent is given to fill; a failing ReadCurrent leaves it,
// and the answer then reads model::kUnchanged.
inline constexpr std::string_view kReadMarker = "\x01unchanged\x01";

// ReadCurrent's answer where it wrote past the end of the text it was
// given, into the caller's memory, followed by how many bytes: " (N
// bájtot)". A text's answer is otherwise quoted, or model::kUnchanged.
inline constexpr std::string_view kWrotePastText =
    "a kapott szöveg vége után is írt, a hívó memóriájába";
// The guard after that text: so many bytes of the pattern.
inline constexpr std::size_t kGuardBytes = 16;
inline constexpr unsigned char kGuardPattern = 0xE7;

// One step as the server saw it.
struct Observation {
  std::string answer;  // as model::ModelAnswer writes the model's
  bool flag = false;   // the error flag after the step
  std::optional<RecordFields> fields;  // where the list has them
};

// The list after a step that differed, for its picture: its own count,
// its flag, and its fields read a few nodes further than the model has.
struct Description {
  long long length = 0;
  bool flag = false;
  std::optional<RecordFields> fields;
};

}  // namespace wire

#endif  // LISTCHECK_WIRE_FIELDS_H_
