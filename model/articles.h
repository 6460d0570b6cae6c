// Hungarian's definite article before a number or a name, as the word is
// spoken: "az 1.", "a 2.", "az 5.", "a 10.", "az 50.", "az 1000." ("ezer"),
// "a lista.zip", "az egyik". The reports choose it instead of "a(z)".

#ifndef LISTCHECK_MODEL_ARTICLES_H_
#define LISTCHECK_MODEL_ARTICLES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace model {

// "a" or "az" before `number` (or its ordinal) as spoken.
std::string_view Article(std::uint64_t number);

// "a" or "az" before `word`: by the number it begins with, else by whether
// its first letter is a vowel.
std::string_view ArticleBefore(std::string_view word);

// `number` with its article, for the middle of a sentence: "az 5.".
std::string Numbered(std::uint64_t number);

// `text` with its first letter capital (an article at a sentence's
// start).
std::string Capital(std::string text);

}  // namespace model

#endif  // LISTCHECK_MODEL_ARTICLES_H_
