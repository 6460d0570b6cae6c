// What the deep check and its child say to each other through the pipes.
//
// A request is a letter and programs: kRunBatch runs them all and replies
// once, kRunStepwise runs one program and says kStepStarts before each of
// its steps, so that the parent knows where a child that dies or stops
// answering was. A batch's reply names each program that did not agree,
// by a difference (kDiffers: the program's index in the request and the
// Difference) or by kFailed (the program's index: it threw, to be run
// again step by step), then ends with kAgrees; a stepwise reply is kAgrees
// or one difference.
// A child says kReady once, before its first request: the limit of a step
// starts only then, not while a slow system starts the process.

#ifndef LISTCHECK_DEEP_PROTOCOL_H_
#define LISTCHECK_DEEP_PROTOCOL_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "deep/process.h"
#include "deep/run.h"
#include "model/program.h"

namespace deep {

inline constexpr char kReady = 'R';
inline constexpr char kRunBatch = 'B';
inline constexpr char kRunStepwise = 'P';
inline constexpr char kStepStarts = 'S';
inline constexpr char kAgrees = 'A';
inline constexpr char kDiffers = 'D';
inline constexpr char kFailed = 'F';

std::string EncodeRequest(char kind, std::span<const model::Program> programs);

// How many bytes `program` takes in a request.
std::size_t EncodedSize(const model::Program& program);

struct Request {
  char kind = 0;
  std::vector<model::Program> programs;
};

// Reads the next request; nothing when the parent has closed the pipe.
std::optional<Request> ReceiveRequest(const Channel& channel);

std::string EncodeDifference(std::size_t index, const Difference& difference);

// Reads what follows kDiffers; nothing when the reply is cut off.
std::optional<Difference> ReceiveDifference(const Channel& channel,
                                            std::size_t& index, int timeout_ms);

// Reads a number as EncodeRequest and EncodeDifference write it.
std::optional<std::uint32_t> ReceiveNumber(const Channel& channel,
                                           int timeout_ms);

std::string EncodeNumber(std::uint32_t number);

}  // namespace deep

#endif  // LISTCHECK_DEEP_PROTOCOL_H_
