// The deep check's comparison run in one process, on a list type of the
// tests' own: the server's reading of the list (serve/observe.h) and the
// judge's comparison (deep/compare.h) joined without the pipes, for the
// shrinker's tests and the benchmark of the isolation's cost.

#ifndef LISTCHECK_TESTS_IN_PROCESS_H_
#define LISTCHECK_TESTS_IN_PROCESS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "deep/compare.h"
#include "deep/links.h"
#include "deep/run.h"
#include "model/list_model.h"
#include "model/program.h"
#include "model/sketch.h"
#include "serve/observe.h"
#include "wire/fields.h"
#include "wire/protocol.h"

namespace in_process {

// Gives the first difference between the implementation and the model, or
// nothing when they agree on every step, reading each step as the server
// does (model::ReadingOf).
template <typename Implementation>
std::optional<deep::Difference> RunProgram(const model::Program& program) {
  std::array<typename Implementation::List, model::kMostLists> lists = {
      Implementation::Empty(), Implementation::Empty(),
      Implementation::Empty()};
  model::ModelLists models;
  wire::Observation seen;
  for (std::size_t i = 0; i < program.size(); ++i) {
    typename Implementation::List& list = lists[program[i].list];
    model::ModelList& expected = models[program[i].list];
    const std::string want = model::ModelAnswer(expected, program[i]);
    const model::Reading reading = model::ReadingOf(program, i);
    const wire::Asked asked =
        wire::AskedFor(reading, deep::CompareBound(expected));
    serve::Observe<Implementation>(list, program[i], asked.observe, asked.bound,
                                   seen);
    if (auto difference = deep::CompareStep(expected, want, i, seen, reading)) {
      difference->picture = deep::DrawnActual(
          serve::Describe<Implementation>(list, deep::PictureBound(expected)),
          expected);
      return difference;
    }
  }
  return std::nullopt;
}

// The running digests the server sends for `program` in a batch, one
// after each step.
template <typename Implementation>
std::vector<std::uint64_t> BatchDigests(const model::Program& program) {
  std::array<typename Implementation::List, model::kMostLists> lists = {
      Implementation::Empty(), Implementation::Empty(),
      Implementation::Empty()};
  std::vector<std::uint64_t> digests;
  wire::Digest digest;
  wire::Observation seen;
  wire::BatchBounds bounds;
  for (std::size_t i = 0; i < program.size(); ++i) {
    const model::Step& step = program[i];
    const std::uint32_t bound = bounds.After(step);
    const model::Reading reading = model::ReadingOf(program, i);
    const wire::Asked asked = wire::AskedFor(reading, bound);
    serve::Observe<Implementation>(lists[step.list], step, asked.observe,
                                   asked.bound, seen);
    wire::AddStep(digest, seen.answer, seen.flag);
    if (seen.fields) wire::AddFields(digest, *seen.fields);
    digests.push_back(digest.value);
  }
  return digests;
}

// Compares the fields of `list` with `expected`, as the judge compares what
// the server read of them.
template <serve::HasDataModelFields List>
std::optional<deep::LinkDifference> CompareWithModel(
    const List& list, const model::ModelList& expected) {
  wire::RecordFields fields;
  serve::ReadFields(list, expected.texts.size() + 1, fields);
  return deep::CompareWithModel(fields, expected);
}

// Draws `list` as its fields are, as the judge draws what the server read.
template <serve::HasDataModelFields List>
std::vector<std::string> DrawnFields(const List& list, long long count,
                                     bool error, std::size_t bound) {
  wire::RecordFields fields;
  serve::ReadFields(list, bound, fields);
  return deep::DrawnFields(fields, count, error, bound);
}

// The same list as the page draws it.
template <serve::HasDataModelFields List>
model::Sketch SketchOfFields(const List& list, std::size_t bound) {
  wire::RecordFields fields;
  serve::ReadFields(list, bound, fields);
  return deep::SketchOfFields(fields, list.count, list.error, bound);
}

// The shrinker's runner over RunProgram.
template <typename Implementation>
struct Runner {
  std::optional<deep::Difference> Run(const model::Program& program) {
    return RunProgram<Implementation>(program);
  }
};

}  // namespace in_process

#endif  // LISTCHECK_TESTS_IN_PROCESS_H_
