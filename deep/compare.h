// The judge's comparison of what the server saw with the model: the answer
// of each step, the error flag after it and, where the list type has the
// record fields of the data model, its links (links.h). Compiled once;
// nothing here touches the list type itself.

#ifndef LISTCHECK_DEEP_COMPARE_H_
#define LISTCHECK_DEEP_COMPARE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "deep/run.h"
#include "model/list_model.h"
#include "model/program.h"
#include "model/sketch.h"
#include "wire/fields.h"
#include "wire/names.h"

namespace deep {

// The most nodes the server reads after a step whose model list is
// `expected`: one more than the model has, so that a chain that goes on
// shows; and for a picture, a few more.
std::uint32_t CompareBound(const model::ModelList& expected);
std::uint32_t PictureBound(const model::ModelList& expected);

// Compares what the server saw after step `index` of a program with the
// model after it (`expected`, whose answer to the step was `want`): the
// answer, then the flag, then the fields, as far as `reading` (how the
// program reads the step) asked for them. Gives how they differ, without
// its picture, or nothing.
std::optional<Difference> CompareStep(
    const model::ModelList& expected, const std::string& want,
    std::size_t index, const wire::Observation& seen,
    model::Reading reading = model::Reading::kWhole);

// The list as the server described it after a difference, drawn: through
// its fields where it has them, else only what its operations say of it.
std::string DrawnActual(const wire::Description& description,
                        const model::ModelList& expected);

// The same for the page, boxes and arrows (untitled); without its
// elements where the list type has no fields to read.
model::Sketch SketchOfActual(const wire::Description& description,
                             const model::ModelList& expected);

// The running digests (wire::Digest), one after each step, that a server
// shows for `program` on a list type that agrees with the model and puts
// the elements whose place is open where `places` says; `names` says which
// fields it reads.
std::vector<std::uint64_t> ModelDigests(const model::Program& program,
                                        const wire::Names& names,
                                        model::OpenPlaces places);

// Where the list type put the element of an insertion whose place was
// open, as `fields` read after it show, into `places`; false when that is
// none of the places OpenPlace names, or the step had no open place.
// `after` is the model after the step.
bool LearnOpenPlace(const model::ModelList& after, const model::Step& step,
                    const wire::RecordFields& fields,
                    model::OpenPlaces& places);

}  // namespace deep

#endif  // LISTCHECK_DEEP_COMPARE_H_
