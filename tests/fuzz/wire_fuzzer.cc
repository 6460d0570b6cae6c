// Fuzzes the judge's decoders of what the server sends: the server runs the
// student's code, so every byte of a reply may be hostile. The first byte
// picks the reply, the rest is its body. A decoder may refuse a body; it
// must never crash, hang or take more than the request allows.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "model/program.h"
#include "wire/protocol.h"

namespace {

// A request's programs, as a batch or a kObserveAt sends them.
const std::array<model::Program, 2>& Programs() {
  static const std::array<model::Program, 2> programs = {
      model::Program{{model::Operation::kReset, ""},
                     {model::Operation::kInsertAfter, "a"},
                     {model::Operation::kReadCurrent, ""}},
      model::Program{{model::Operation::kReset, ""},
                     {model::Operation::kInsertBefore, "b"},
                     {model::Operation::kNext, ""},
                     {model::Operation::kInsertAfter, "c"}}};
  return programs;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data + 1),
                              size - 1);
  constexpr std::uint32_t kBound = 5;
  switch (data[0] % 6) {
    case 0:
      static_cast<void>(wire::DecodeSubject(body));
      break;
    case 1:
      if (const auto seen = wire::DecodeObservation(body, kBound);
          seen && seen->fields) {
        Check(seen->fields->chain.size() <= kBound);
      }
      break;
    case 2:
      static_cast<void>(wire::DecodeText(body));
      break;
    case 3:
      if (const auto description = wire::DecodeDescription(body, kBound);
          description && description->fields) {
        Check(description->fields->chain.size() <= kBound);
      }
      break;
    case 4:
      if (const auto entries = wire::DecodeDigests(body, Programs())) {
        Check(entries->size() == Programs().size());
        for (std::size_t i = 0; i < entries->size(); ++i) {
          Check((*entries)[i].digests.size() <= Programs()[i].size());
        }
      }
      break;
    default: {
      constexpr std::array<std::uint32_t, 2> kAt = {2, 3};
      if (const auto observed = wire::DecodeObservedAt(body, Programs(), kAt)) {
        Check(observed->size() == Programs().size());
      }
      break;
    }
  }
  return 0;
}
