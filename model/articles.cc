#include "model/articles.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace model {

std::string_view Article(std::uint64_t number) {
  // The first word spoken is that of the leading group of three digits,
  // or "ezer" for a lone thousand ("ezerötszáz").
  std::uint64_t group = number;
  int groups = 0;
  while (group >= 1000) {
    group /= 1000;
    ++groups;
  }
  if (groups == 1 && group == 1) return "az";
  // "száz", "ötszáz"; "tíz", "ötven"; "egy", "öt".
  const std::uint64_t lead = group >= 100  ? group / 100
                             : group >= 10 ? group / 10
                                           : group;
  const bool vowel = lead == 5 || (group < 10 && lead == 1);
  return vowel ? "az" : "a";
}

std::string_view ArticleBefore(std::string_view word) {
  std::uint64_t number = 0;
  std::size_t digits = 0;
  while (digits < word.size() && digits < 19 && word[digits] >= '0' &&
         word[digits] <= '9') {
    number = number * 10 + static_cast<std::uint64_t>(word[digits] - '0');
    ++digits;
  }
  if (digits > 0) return Article(number);
  // Hungarian's vowels, the accented ones in UTF-8.
  constexpr std::array<std::string_view, 28> kVowels = {
      "a", "e", "i", "o", "u", "A", "E", "I", "O", "U", "á", "é", "í", "ó",
      "ö", "ő", "ú", "ü", "ű", "Á", "É", "Í", "Ó", "Ö", "Ő", "Ú", "Ü", "Ű"};
  for (const std::string_view vowel : kVowels) {
    if (word.starts_with(vowel)) return "az";
  }
  return "a";
}

std::string Numbered(std::uint64_t number) {
  return std::string(Article(number)) + " " + std::to_string(number) + ".";
}

std::string Capital(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  }
  return text;
}

}  // namespace model
