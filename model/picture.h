// The list drawn in plain text for the report: its elements in order with
// their texts, the cursor marked with ">", then count and the error flag.
// The model's list and the implementation's (links.h) are drawn alike, and
// set side by side where they fit in 80 columns, else one above the other.
// Also the line form of the judge's files: a text on one line, and a
// line's first word.

#ifndef LISTCHECK_MODEL_PICTURE_H_
#define LISTCHECK_MODEL_PICTURE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/list_model.h"

namespace model {

inline constexpr std::string_view kEmptyPicture = "  (nincs eleme)";
inline constexpr std::string_view kNoCurrentPicture = "  (nincs aktuális elem)";
// Under a model whose last insertion had its place open: the list type may
// put the new element anywhere.
inline constexpr std::string_view kOpenPlacePicture =
    "  (az új elem helye szabad)";

// A text as the report quotes it; a long one cut, with its length:
// "abcdefghij…" (300 karakter).
std::string ShortQuoted(std::string_view text);

// The line of the element at `index` (from 0): "> 2. "b"" on the cursor.
std::string ElementLine(std::size_t index, std::string_view text, bool current);

// The error flag in words: "beállítva" or "törölve".
std::string FlagWord(bool error);

// "  count: 3, hibajelző: beállítva"
std::string StateLine(long long count, bool error);

// A list of more elements than kMostDrawn is drawn short: its first and
// last elements, the current one and its neighbours, and the first few
// whose line says more than their text; one line stands for each gap.
inline constexpr std::size_t kMostDrawn = 40;
struct Elision {
  std::size_t size = 0;
  std::optional<std::size_t> cursor{};
  std::size_t said_more = 0;  // drawn because they say more
  std::size_t passed = 0;     // since the last element drawn
  // Whether element `index` is drawn, in order; first the line of the gap
  // before it, if any, into `lines`.
  bool Draws(std::size_t index, bool says_more,
             std::vector<std::string>& lines);
  // The line of the gap after the last element drawn, if any.
  void End(std::vector<std::string>& lines);
};

std::vector<std::string> DrawnModel(const ModelList& list);

// The two drawings under their titles, side by side or one above the
// other, each line indented by two spaces.
std::string Picture(std::string_view left_title,
                    const std::vector<std::string>& left,
                    std::string_view right_title,
                    const std::vector<std::string>& right);

// Columns as a terminal shows them: UTF-8 characters, not bytes.
std::size_t Columns(std::string_view text);

// Lines as one text, each ended by a newline, and back.
std::string JoinedLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitLines(std::string_view text);

// `text` on one line of a file: backslashes, line ends and carriage
// returns escaped; and back, nothing where an escape is none of those.
std::string OneLine(std::string_view text);
std::optional<std::string> FromOneLine(std::string_view line);

// The first word of `text`, and what follows the space after it.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view text);

}  // namespace model

#endif  // LISTCHECK_MODEL_PICTURE_H_
