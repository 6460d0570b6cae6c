#include "deep/compare.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "deep/links.h"
#include "model/picture.h"
#include "wire/protocol.h"

namespace deep {

std::uint32_t CompareBound(const model::ModelList& expected) {
  return static_cast<std::uint32_t>(expected.texts.size() + 1);
}

std::uint32_t PictureBound(const model::ModelList& expected) {
  return static_cast<std::uint32_t>(expected.texts.size() + 3);
}

std::optional<Difference> CompareStep(const model::ModelList& expected,
                                      const std::string& want,
                                      std::size_t index,
                                      const wire::Observation& seen,
                                      model::Reading reading) {
  if (seen.answer != want) {
    return Difference{index, "a válasz eltér", want, seen.answer};
  }
  if (reading == model::Reading::kAnswer) return std::nullopt;
  if (seen.flag != expected.error) {
    Difference difference{index, "a hibajelző a lépés után eltér",
                          model::FlagWord(expected.error),
                          model::FlagWord(seen.flag)};
    difference.aspect = Aspect::kFlag;
    return difference;
  }
  // Fields the step did not ask for are not believed.
  if (seen.fields && reading == model::Reading::kWhole) {
    if (auto links = CompareWithModel(*seen.fields, expected)) {
      Difference difference{index, "a lista szerkezete a lépés után eltér", "",
                            std::move(links->words)};
      difference.aspect = Aspect::kLinks;
      difference.link_fault = links->fault;
      return difference;
    }
  }
  return std::nullopt;
}

std::string DrawnActual(const wire::Description& description,
                        const model::ModelList& expected) {
  if (description.fields) {
    return model::JoinedLines(DrawnFields(*description.fields,
                                          description.length, description.flag,
                                          PictureBound(expected)));
  }
  return model::JoinedLines(
      {"  (az elemei nem rajzolhatók ki: ehhez a first,",
       "  current, next, previous és value mező kellene;",
       "  a hiányuk nem hiba)",
       model::StateLine(description.length, description.flag)});
}

model::Sketch SketchOfActual(const wire::Description& description,
                             const model::ModelList& expected) {
  if (description.fields) {
    return SketchOfFields(*description.fields, description.length,
                          description.flag, PictureBound(expected));
  }
  model::Sketch sketch;
  sketch.links_read = false;
  sketch.count = description.length;
  sketch.error = description.flag;
  return sketch;
}

std::vector<std::uint64_t> ModelDigests(const model::Program& program,
                                        const wire::Names& names,
                                        model::OpenPlaces places) {
  std::vector<std::uint64_t> digests;
  digests.reserve(program.size());
  wire::Digest digest;
  model::ModelLists lists;
  for (model::ModelList& list : lists) list.places = places;
  wire::RecordFields fields;
  for (std::size_t i = 0; i < program.size(); ++i) {
    model::ModelList& expected = lists[program[i].list];
    const std::string answer = model::ModelAnswer(expected, program[i]);
    const model::Reading reading = model::ReadingOf(program, i);
    wire::AddStep(digest, answer,
                  reading != model::Reading::kAnswer && expected.error);
    if (names.link_fields && reading == model::Reading::kWhole) {
      FieldsOfModel(expected, names.error_field, names.count_field, fields);
      wire::AddFields(digest, fields);
    }
    digests.push_back(digest.value);
  }
  return digests;
}

bool LearnOpenPlace(const model::ModelList& after, const model::Step& step,
                    const wire::RecordFields& fields,
                    model::OpenPlaces& places) {
  if (!after.open_place || !model::IsInsertion(step.operation)) return false;
  const auto current = std::ranges::find(fields.chain, fields.current,
                                         &wire::RecordFields::Node::address);
  const auto index = static_cast<std::size_t>(current - fields.chain.begin());
  const std::size_t size = after.texts.size();
  model::OpenPlace place = model::OpenPlace::kLast;
  if (index == 0) {
    place = model::OpenPlace::kFirst;
  } else if (index + 2 == size) {
    place = model::OpenPlace::kBeforeLast;
  } else if (index + 1 != size) {
    return false;
  }
  (step.operation == model::Operation::kInsertAfter ? places.after
                                                    : places.before) = place;
  return true;
}

}  // namespace deep
