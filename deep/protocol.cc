/*
 * Turns requests and differences into bytes and reads them back at the other end of the pipe.
 * Numbers are four bytes, lowest first, and a text is its length followed by its bytes. A request
 * is received whole into memory and then taken apart by Reader, while a difference is read from
 * the channel field by field. An encoder and its reader rely on the same order of fields, so the
 * two must change together.
 */
#include "deep/protocol.h"

#include <array>
#include <numeric>
#include <string_view>

namespace deep {
namespace {

// The number EncodeNumber wrote into `bytes`, four of them.
std::uint32_t DecodeNumber(const char* bytes) {
  std::uint32_t number = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // The cast to unsigned char comes first because a plain char may be signed, which makes bytes
    // from 0x80 up negative. The bytes 2C 01 00 00 give 44 + (1 << 8) = 300.
    number |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  return number;
}

void AppendText(std::string& out, const std::string& text) {
  out += EncodeNumber(static_cast<std::uint32_t>(text.size()));
  out += text;
}

bool ReceiveText(const Channel& channel, std::string& text, int timeout_ms) {
  const std::optional<std::uint32_t> size = ReceiveNumber(channel, timeout_ms);
  if (!size) return false;
  text.assign(*size, '\0');
  return ReceiveAll(channel, text.data(), text.size(), timeout_ms) ==
         Received::kAll;
}

}  // namespace

std::string EncodeNumber(std::uint32_t number) {
  std::string out(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) {
    out[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
  }
  return out;
}

std::optional<std::uint32_t> ReceiveNumber(const Channel& channel,
                                           int timeout_ms) {
  std::array<char, 4> bytes;
  if (ReceiveAll(channel, bytes.data(), bytes.size(), timeout_ms) !=
      Received::kAll) {
    return std::nullopt;
  }
  return DecodeNumber(bytes.data());
}

std::size_t EncodedSize(const model::Program& program) {
  // Four bytes hold the number of steps; a step adds one for its operation and four for the length
  // of its text. Two steps with the texts "ab" and "" take 4 + 7 + 5 = 16 bytes, and EncodeRequest
  // must write as many.
  return std::accumulate(program.begin(), program.end(), std::size_t{4},
                         [](std::size_t size, const model::Step& step) {
                           return size + 5 + step.text.size();
                         });
}

std::string EncodeRequest(char kind, std::span<const model::Program> programs) {
  std::string body = EncodeNumber(static_cast<std::uint32_t>(programs.size()));
  for (const model::Program& program : programs) {
    body += EncodeNumber(static_cast<std::uint32_t>(program.size()));
    for (const model::Step& step : program) {
      body += static_cast<char>(step.operation);
      AppendText(body, step.text);
    }
  }
  // The size first, so that the child reads the request in one go.
  return std::string(1, kind) +
         EncodeNumber(static_cast<std::uint32_t>(body.size())) + body;
}

namespace {

// Reads from a request's bytes in memory; false once they run out.
struct Reader {
  // A view into the caller's string, which must outlive the Reader; a successful read cuts its
  // bytes off the front.
  std::string_view bytes;

  bool Number(std::uint32_t& number) {
    if (bytes.size() < 4) return false;
    number = DecodeNumber(bytes.data());
    bytes.remove_prefix(4);
    return true;
  }
  bool Text(std::string& text) {
    std::uint32_t size = 0;
    if (!Number(size) || bytes.size() < size) return false;
    text.assign(bytes.substr(0, size));
    bytes.remove_prefix(size);
    return true;
  }
  bool Byte(char& byte) {
    if (bytes.empty()) return false;
    byte = bytes.front();
    bytes.remove_prefix(1);
    return true;
  }
};

}  // namespace

std::optional<Request> ReceiveRequest(const Channel& channel) {
  Request request;
  std::string body;
  // The -1 means no limit. The size and body that EncodeRequest writes have the form of a text, so
  // ReceiveText can read them.
  if (ReceiveAll(channel, &request.kind, 1, -1) != Received::kAll ||
      !ReceiveText(channel, body, -1)) {
    return std::nullopt;
  }
  Reader reader{body};
  std::uint32_t count = 0;
  if (!reader.Number(count)) return std::nullopt;
  request.programs.resize(count);
  for (model::Program& program : request.programs) {
    std::uint32_t steps = 0;
    if (!reader.Number(steps)) return std::nullopt;
    program.resize(steps);
    for (model::Step& step : program) {
      char operation = 0;
      if (!reader.Byte(operation) || !reader.Text(step.text)) {
        return std::nullopt;
      }
      step.operation = static_cast<model::Operation>(operation);
    }
  }
  return request;
}

std::string EncodeDifference(std::size_t index, const Difference& difference) {
  // The letter is written here but not read by ReceiveDifference: its caller has to take it first,
  // to learn what kind of reply comes.
  std::string out(1, kDiffers);
  out += EncodeNumber(static_cast<std::uint32_t>(index));
  out += EncodeNumber(static_cast<std::uint32_t>(difference.step));
  out += static_cast<char>(difference.failure);
  out += static_cast<char>(difference.aspect);
  out += static_cast<char>(difference.link_fault);
  AppendText(out, difference.what);
  AppendText(out, difference.expected);
  AppendText(out, difference.actual);
  AppendText(out, difference.picture);
  return out;
}

std::optional<Difference> ReceiveDifference(const Channel& channel,
                                            std::size_t& index,
                                            int timeout_ms) {
  const std::optional<std::uint32_t> program =
      ReceiveNumber(channel, timeout_ms);
  const std::optional<std::uint32_t> step =
      program ? ReceiveNumber(channel, timeout_ms) : std::nullopt;
  std::array<char, 3> kinds{};  // failure, aspect, link fault
  Difference difference;
  // The first failed read ends the chain, so nothing waits for a further field of a reply that has
  // stopped.
  if (!step ||
      ReceiveAll(channel, kinds.data(), kinds.size(), timeout_ms) !=
          Received::kAll ||
      !ReceiveText(channel, difference.what, timeout_ms) ||
      !ReceiveText(channel, difference.expected, timeout_ms) ||
      !ReceiveText(channel, difference.actual, timeout_ms) ||
      !ReceiveText(channel, difference.picture, timeout_ms)) {
    return std::nullopt;
  }
  // Set only now, so that a reply cut off leaves the caller's index as it was.
  index = *program;
  difference.step = *step;
  difference.failure = static_cast<Failure>(kinds[0]);
  difference.aspect = static_cast<Aspect>(kinds[1]);
  difference.link_fault = static_cast<model::LinkFault>(kinds[2]);
  return difference;
}

}  // namespace deep
