// The list at a folder's failing step drawn for the teacher's page as boxes
// and arrows, in inline SVG (no script, nothing fetched): the rules' list
// and the list type's side by side, each broken link drawn dashed with its
// words beside it, so that neither colour nor the picture alone says it.

#ifndef LISTCHECK_GRADE_PICTURES_H_
#define LISTCHECK_GRADE_PICTURES_H_

#include <string>

#include "model/sketch.h"

namespace grade {

// One list as a figure: its title, the drawing, and under it count, the
// error flag and what the drawing cannot show. Beside the `rules`' list, a
// count or a flag that differs from theirs is marked and says theirs, as
// the boxes may be alike.
std::string Figure(const model::Sketch& sketch,
                   const model::Sketch* rules = nullptr);

// The figures of `sketch_lines` (FolderResult::deep_sketches) side by
// side, wrapping on a narrow screen; "" where there are none.
std::string Figures(const std::string& sketch_lines);

}  // namespace grade

#endif  // LISTCHECK_GRADE_PICTURES_H_
