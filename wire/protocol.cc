#include "wire/protocol.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>

namespace wire {
namespace {

// Numbers go little-endian, four bytes or eight.
void AppendNumber(std::string& out, std::uint64_t number, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) {
    out += static_cast<char>((number >> (8 * i)) & 0xFF);
  }
}

std::uint64_t DecodeNumber(const char* bytes, std::size_t size) {
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < size; ++i) {
    number |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  return number;
}

// Writes a message.
struct Writer {
  std::string bytes;

  void Byte(char byte) { bytes += byte; }
  void Flag(bool value) { bytes += value ? '\1' : '\0'; }
  void Number(std::uint32_t number) { AppendNumber(bytes, number, 4); }
  void Wide(std::uint64_t number) { AppendNumber(bytes, number, 8); }
  void Text(std::string_view text) {
    Number(static_cast<std::uint32_t>(text.size()));
    bytes += text;
  }
};

// Reads a message from the pipe, each read within the limit; once a read
// fails or breaks a rule, every later one fails too.
struct Reader {
  const Channel& channel;
  int timeout_ms;
  bool good = true;

  bool Bytes(char* data, std::size_t size) {
    good =
        good && ReceiveAll(channel, data, size, timeout_ms) == Received::kAll;
    return good;
  }
  std::uint64_t Fixed(std::size_t size) {
    std::array<char, 8> bytes{};
    if (!Bytes(bytes.data(), size)) return 0;
    return DecodeNumber(bytes.data(), size);
  }
  std::uint32_t Number() { return static_cast<std::uint32_t>(Fixed(4)); }
  std::uint64_t Wide() { return Fixed(8); }
  char Byte() {
    char byte = 0;
    Bytes(&byte, 1);
    return byte;
  }
  bool Flag() {
    const char byte = Byte();
    if (byte != '\0' && byte != '\1') good = false;
    return byte == '\1';
  }
  // A number no greater than `most`.
  std::uint32_t Count(std::uint32_t most) {
    const std::uint32_t count = Number();
    if (count > most) good = false;
    return good ? count : 0;
  }
  std::string Text() {
    std::string text(Count(kMaxText), '\0');
    Bytes(text.data(), text.size());
    return text;
  }
};

// Reads what a message held in memory; once it runs out or breaks a rule,
// nothing more.
struct MemoryReader {
  std::string_view bytes;
  bool good = true;

  std::uint64_t Fixed(std::size_t size) {
    if (!good || bytes.size() < size) {
      good = false;
      return 0;
    }
    const std::uint64_t number = DecodeNumber(bytes.data(), size);
    bytes.remove_prefix(size);
    return number;
  }
  std::uint32_t Number() { return static_cast<std::uint32_t>(Fixed(4)); }
  std::uint64_t Wide() { return Fixed(8); }
  std::uint32_t Count(std::uint32_t most) {
    const std::uint32_t count = Number();
    if (count > most) good = false;
    return good ? count : 0;
  }
  char Byte() { return static_cast<char>(Fixed(1)); }
  bool Flag() {
    const char byte = Byte();
    if (byte != '\0' && byte != '\1') good = false;
    return byte == '\1';
  }
  std::string Text() {
    const std::uint32_t size = Count(kMaxText);
    if (!good || bytes.size() < size) {
      good = false;
      return {};
    }
    std::string text(bytes.substr(0, size));
    bytes.remove_prefix(size);
    return text;
  }
  // All of the message read, and every rule kept.
  [[nodiscard]] bool Done() const { return good && bytes.empty(); }
};

// A reply: its kind, the size of its body, the body.
std::string Framed(char kind, const Writer& body) {
  Writer out;
  out.Byte(kind);
  out.Text(body.bytes);
  return std::move(out.bytes);
}

void WriteFields(Writer& out, const std::optional<RecordFields>& fields) {
  out.Flag(fields.has_value());
  if (!fields) return;
  out.Wide(fields->current);
  out.Number(static_cast<std::uint32_t>(fields->chain.size()));
  for (const RecordFields::Node& node : fields->chain) {
    out.Wide(node.address);
    out.Wide(node.next);
    out.Wide(node.previous);
    out.Text(node.value);
  }
  out.Flag(fields->error.has_value());
  if (fields->error) out.Flag(*fields->error);
  out.Flag(fields->count.has_value());
  if (fields->count) {
    out.Number(static_cast<std::uint32_t>(*fields->count));
    out.Text(fields->count_text);
  }
}

std::optional<RecordFields> ReadFields(MemoryReader& in, std::uint32_t bound) {
  if (!in.Flag()) return std::nullopt;
  RecordFields fields;
  fields.current = in.Wide();
  fields.chain.resize(in.Count(bound));
  for (RecordFields::Node& node : fields.chain) {
    node.address = in.Wide();
    node.next = in.Wide();
    node.previous = in.Wide();
    node.value = in.Text();
  }
  if (in.Flag()) fields.error = in.Flag();
  if (in.Flag()) {
    fields.count = static_cast<std::int32_t>(in.Number());
    fields.count_text = in.Text();
  }
  return fields;
}

// A name spliced into C++ code: letters, digits and the few marks that
// "ns::inner", "EmptyList()" and "List{}" need.
bool IsCodeName(std::string_view name) {
  constexpr std::string_view kMarks = "_:(){}";
  return std::ranges::all_of(name, [kMarks](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || kMarks.find(c) != std::string_view::npos;
  });
}

// A path or a list of them: no control characters but line ends.
bool IsPathText(std::string_view text) {
  return std::ranges::none_of(text, [](char c) {
    return static_cast<unsigned char>(c) < 0x20 && c != '\n';
  });
}

}  // namespace

std::size_t EncodedSize(const model::Program& program) {
  std::size_t size = 4;
  for (std::size_t i = 0; i < program.size(); ++i) {
    if (i == 0 || program[i] != program[i - 1]) {
      size += 10 + program[i].text.size();
    }
  }
  return size;
}

namespace {

void WritePrograms(Writer& body, std::span<const model::Program> programs) {
  body.Number(static_cast<std::uint32_t>(programs.size()));
  for (const model::Program& program : programs) {
    body.Number(static_cast<std::uint32_t>(program.size()));
    // Equal steps one after the other go once, with their number: a long
    // program costs no more than a short one to send.
    for (std::size_t i = 0; i < program.size();) {
      std::size_t same = 1;
      while (i + same < program.size() && program[i + same] == program[i]) {
        ++same;
      }
      body.Byte(static_cast<char>(program[i].operation));
      body.Byte(static_cast<char>(program[i].list));
      body.Text(program[i].text);
      body.Number(static_cast<std::uint32_t>(same));
      i += same;
    }
  }
}

}  // namespace

// The size first, so that the server reads the request in one go.
std::string EncodeBatch(std::span<const model::Program> programs) {
  Writer body;
  WritePrograms(body, programs);
  return Framed(kRunBatch, body);
}

std::string EncodeObserveAt(std::span<const model::Program> programs,
                            std::span<const std::uint32_t> at) {
  Writer body;
  WritePrograms(body, programs);
  for (const std::uint32_t step : at) body.Number(step);
  return Framed(kObserveAt, body);
}

std::string EncodeBegin() { return {kBegin}; }

std::string EncodeStep(const model::Step& step, bool observe,
                       std::uint32_t bound) {
  Writer out;
  out.Byte(kStep);
  out.Byte(static_cast<char>(step.operation));
  out.Byte(static_cast<char>(step.list));
  out.Text(step.text);
  out.Flag(observe);
  out.Number(bound);
  return std::move(out.bytes);
}

std::string EncodeDescribe(std::uint32_t bound, std::uint8_t list) {
  Writer out;
  out.Byte(kDescribe);
  out.Byte(static_cast<char>(list));
  out.Number(bound);
  return std::move(out.bytes);
}

std::string EncodeEnd() { return {kEnd}; }

std::string EncodeReadTexts(undertest::TextShape shape) {
  return {kReadTexts, static_cast<char>(shape)};
}

std::optional<Request> ReceiveRequest(const Channel& channel) {
  Reader in{channel, -1};
  Request request;
  request.kind = in.Byte();
  const auto operation = [&in] {
    const auto code = static_cast<unsigned char>(in.Byte());
    if (code >= model::kOperationNames.size()) in.good = false;
    return static_cast<model::Operation>(code);
  };
  const auto list_index = [&in] {
    const auto index = static_cast<std::uint8_t>(in.Byte());
    if (index >= model::kMostLists) in.good = false;
    return index;
  };
  switch (request.kind) {
    case kRunBatch:
    case kObserveAt: {
      std::string body(in.Count(kMaxRequestBytes), '\0');
      in.Bytes(body.data(), body.size());
      if (!in.good) return std::nullopt;
      MemoryReader reader{body};
      request.programs.resize(reader.Count(kMaxPrograms));
      for (model::Program& program : request.programs) {
        const std::uint32_t steps = reader.Count(kMaxProgramSteps);
        program.reserve(steps);
        while (reader.good && program.size() < steps) {
          const auto code = static_cast<unsigned char>(reader.Byte());
          const auto list = static_cast<std::uint8_t>(reader.Byte());
          if (code >= model::kOperationNames.size() ||
              list >= model::kMostLists) {
            reader.good = false;
          }
          const model::Step step{static_cast<model::Operation>(code),
                                 reader.Text(), list};
          const std::uint32_t same =
              reader.Count(steps - static_cast<std::uint32_t>(program.size()));
          if (same == 0) reader.good = false;
          if (reader.good) program.insert(program.end(), same, step);
        }
      }
      if (request.kind == kObserveAt) {
        for (const model::Program& program : request.programs) {
          request.at.push_back(
              reader.Count(static_cast<std::uint32_t>(program.size())));
        }
      }
      if (!reader.Done()) return std::nullopt;
      break;
    }
    case kStep:
      request.step.operation = operation();
      request.step.list = list_index();
      request.step.text = in.Text();
      request.observe = in.Flag();
      request.bound = in.Number();
      break;
    case kDescribe:
      request.step.list = list_index();
      request.bound = in.Number();
      break;
    case kReadTexts: {
      request.shape = static_cast<undertest::TextShape>(in.Byte());
      if (request.shape != undertest::TextShape::kPascalString &&
          request.shape != undertest::TextShape::kCString) {
        in.good = false;
      }
      break;
    }
    case kBegin:
    case kEnd:
      break;
    default:
      return std::nullopt;
  }
  if (!in.good) return std::nullopt;
  return request;
}

std::string EncodeReady(const Subject& subject) {
  const Names& names = subject.names;
  Writer out;
  out.Text(names.list_namespace);
  out.Text(names.empty_list);
  out.Byte(static_cast<char>(names.text_shape));
  out.Flag(names.text_reading_open);
  out.Flag(names.length_first);
  out.Flag(names.named_record);
  out.Flag(names.text_has_data);
  out.Number(names.by_pointer);
  out.Flag(names.is_empty_by_reference);
  out.Flag(names.length_by_reference);
  out.Flag(names.error_field);
  out.Flag(names.count_field);
  out.Flag(names.link_fields);
  out.Text(names.header);
  out.Text(names.include_dir);
  out.Text(names.sources);
  out.Text(names.supplied);
  out.Text(names.supplied_dir);
  out.Flag(names.c_header);
  out.Flag(names.has_main);
  out.Flag(names.sanitized);
  out.Flag(subject.has_empty_list);
  out.Text(subject.source_dir);
  return Framed(kReady, out);
}

Got ReceiveMessage(const Channel& channel, int timeout_ms, Message& message) {
  std::array<char, 5> head{};
  const auto got = [](Received received) {
    return received == Received::kTimedOut ? Got::kTimedOut : Got::kClosed;
  };
  Received received = ReceiveAll(channel, head.data(), 1, timeout_ms);
  if (received == Received::kAll) {
    received = ReceiveAll(channel, head.data() + 1, 4, timeout_ms);
  }
  if (received != Received::kAll) return got(received);
  message.kind = head[0];
  const std::uint64_t size = DecodeNumber(head.data() + 1, 4);
  if (size > kMaxReplyBytes) return Got::kBroken;
  message.body.assign(size, '\0');
  received = ReceiveAll(channel, message.body.data(), size, timeout_ms);
  if (received != Received::kAll) return got(received);
  return Got::kMessage;
}

std::optional<Subject> DecodeSubject(std::string_view body) {
  MemoryReader in{body};
  Subject subject;
  Names& names = subject.names;
  names.list_namespace = in.Text();
  names.empty_list = in.Text();
  const auto shape = static_cast<unsigned char>(in.Byte());
  names.text_shape = static_cast<undertest::TextShape>(shape);
  names.text_reading_open = in.Flag();
  names.length_first = in.Flag();
  names.named_record = in.Flag();
  names.text_has_data = in.Flag();
  const std::uint32_t by_pointer = in.Number();
  names.by_pointer = static_cast<std::uint16_t>(by_pointer);
  names.is_empty_by_reference = in.Flag();
  names.length_by_reference = in.Flag();
  names.error_field = in.Flag();
  names.count_field = in.Flag();
  names.link_fields = in.Flag();
  names.header = in.Text();
  names.include_dir = in.Text();
  names.sources = in.Text();
  names.supplied = in.Text();
  names.supplied_dir = in.Text();
  names.c_header = in.Flag();
  names.has_main = in.Flag();
  names.sanitized = in.Flag();
  subject.has_empty_list = in.Flag();
  subject.source_dir = in.Text();
  const bool known_shape =
      shape <= static_cast<unsigned char>(undertest::TextShape::kCString);
  if (!in.Done() || !known_shape ||
      by_pointer >= (1U << model::kOperationNames.size()) ||
      !IsCodeName(names.list_namespace) || names.empty_list.empty() ||
      !IsCodeName(names.empty_list) || !IsPathText(names.header) ||
      !IsPathText(names.include_dir) || !IsPathText(names.sources) ||
      !IsPathText(names.supplied) || !IsPathText(names.supplied_dir) ||
      !IsPathText(subject.source_dir)) {
    return std::nullopt;
  }
  return subject;
}

namespace {

void WriteObservation(Writer& out, const Observation& observation) {
  out.Text(observation.answer);
  out.Flag(observation.flag);
  WriteFields(out, observation.fields);
}

Observation ReadObservation(MemoryReader& in, std::uint32_t bound) {
  Observation observation;
  observation.answer = in.Text();
  observation.flag = in.Flag();
  observation.fields = ReadFields(in, bound);
  return observation;
}

}  // namespace

std::string EncodeObserved(const Observation& observation) {
  Writer out;
  WriteObservation(out, observation);
  return Framed(kObserved, out);
}

std::optional<Observation> DecodeObservation(std::string_view body,
                                             std::uint32_t bound) {
  MemoryReader in{body};
  Observation observation = ReadObservation(in, bound);
  if (!in.Done()) return std::nullopt;
  return observation;
}

std::string EncodeThrew(std::string_view what) {
  Writer out;
  out.Text(what.substr(0, kMaxText));
  return Framed(kThrew, out);
}

std::optional<std::string> DecodeText(std::string_view body) {
  MemoryReader in{body};
  std::string text = in.Text();
  if (!in.Done()) return std::nullopt;
  return text;
}

std::string EncodeDescribed(const Description& description) {
  Writer out;
  out.Wide(static_cast<std::uint64_t>(description.length));
  out.Flag(description.flag);
  WriteFields(out, description.fields);
  return Framed(kDescribed, out);
}

std::optional<Description> DecodeDescription(std::string_view body,
                                             std::uint32_t bound) {
  MemoryReader in{body};
  Description description;
  description.length = static_cast<long long>(in.Wide());
  description.flag = in.Flag();
  description.fields = ReadFields(in, bound);
  if (!in.Done()) return std::nullopt;
  return description;
}

std::string EncodeDigests(std::span<const BatchEntry> entries) {
  Writer out;
  out.Number(static_cast<std::uint32_t>(entries.size()));
  for (const BatchEntry& entry : entries) {
    out.Number(static_cast<std::uint32_t>(entry.digests.size()));
    for (const std::uint64_t digest : entry.digests) out.Wide(digest);
    out.Flag(entry.thrown.has_value());
    if (entry.thrown) out.Text(entry.thrown->substr(0, kMaxText));
  }
  return Framed(kDigests, out);
}

std::optional<std::vector<BatchEntry>> DecodeDigests(
    std::string_view body, std::span<const model::Program> programs) {
  MemoryReader in{body};
  // One entry a program sent, no more and no fewer.
  if (in.Number() != programs.size()) return std::nullopt;
  std::vector<BatchEntry> entries(programs.size());
  for (std::size_t i = 0; i < programs.size() && in.good; ++i) {
    entries[i].digests.resize(
        in.Count(static_cast<std::uint32_t>(programs[i].size())));
    std::ranges::generate(entries[i].digests, [&in] { return in.Wide(); });
    if (in.Flag()) entries[i].thrown = in.Text();
  }
  if (!in.Done()) return std::nullopt;
  return entries;
}

std::string EncodeObservedAt(std::span<const ObservedAt> programs) {
  Writer out;
  out.Number(static_cast<std::uint32_t>(programs.size()));
  for (const ObservedAt& program : programs) {
    out.Flag(program.seen.has_value());
    if (program.seen) {
      WriteObservation(out, *program.seen);
    } else {
      out.Text(program.thrown.value_or("").substr(0, kMaxText));
    }
  }
  return Framed(kObservedAt, out);
}

std::optional<std::vector<ObservedAt>> DecodeObservedAt(
    std::string_view body, std::span<const model::Program> programs,
    std::span<const std::uint32_t> at) {
  MemoryReader in{body};
  if (in.Number() != programs.size() || at.size() != programs.size()) {
    return std::nullopt;
  }
  std::vector<ObservedAt> observed(programs.size());
  for (std::size_t i = 0; i < programs.size() && in.good; ++i) {
    if (in.Flag()) {
      BatchBounds bounds;
      std::uint32_t bound = 1;
      for (std::size_t step = 0; step <= at[i] && step < programs[i].size();
           ++step) {
        bound = bounds.After(programs[i][step]);
      }
      observed[i].seen = ReadObservation(in, bound);
    } else {
      observed[i].thrown = in.Text();
    }
  }
  if (!in.Done()) return std::nullopt;
  return observed;
}

void Digest::Add(std::string_view bytes) {
  Add(std::uint64_t{bytes.size()});
  // Eight bytes a word, as DecodeNumber reads them, the last one filled
  // with zeros: the size told the words apart. Whole words by one load
  // each, into a local digest, as this runs for every node after every
  // step.
  Digest digest{value};
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&word, bytes.data() + at, 8);
    } else {
      word = DecodeNumber(bytes.data() + at, 8);
    }
    digest.Add(word);
  }
  if (at < bytes.size()) {
    digest.Add(DecodeNumber(bytes.data() + at, bytes.size() - at));
  }
  value = digest.value;
}

void AddStep(Digest& digest, std::string_view answer, bool flag) {
  digest.Add(answer);
  digest.Add(std::uint64_t{flag ? 1U : 0U});
}

void AddFields(Digest& digest, const RecordFields& fields) {
  // The marks of a previous link, and of a cursor outside the chain.
  constexpr std::uint64_t kNone = 0;
  constexpr std::uint64_t kTheOneBefore = 1;
  constexpr std::uint64_t kElsewhere = ~std::uint64_t{0};
  const std::vector<RecordFields::Node>& chain = fields.chain;
  std::uint64_t current = fields.current == 0 ? kNone : kElsewhere;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    digest.Add(chain[i].value);
    const std::uintptr_t previous = chain[i].previous;
    digest.Add(previous == 0                               ? kNone
               : i > 0 && previous == chain[i - 1].address ? kTheOneBefore
                                                           : kElsewhere);
    if (current == kElsewhere && chain[i].address == fields.current) {
      current = i + 1;
    }
  }
  digest.Add(std::uint64_t{chain.size()});
  digest.Add(current);
  digest.Add(std::uint64_t{fields.error ? 1U + (*fields.error ? 1U : 0U) : 0U});
  if (fields.count) digest.Add(static_cast<std::uint64_t>(*fields.count));
}

}  // namespace wire
