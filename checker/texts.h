// The program's texts, in code page 852: one byte per character, so that
// lengths count characters.

#ifndef LISTCHECK_CHECKER_TEXTS_H_
#define LISTCHECK_CHECKER_TEXTS_H_

#include <array>
#include <string_view>

namespace checker {

// "A Lista-típus ellenőrzése"
inline constexpr std::string_view kTitle = "A Lista-t\xA1pus ellen\x8Brz\x82se";
// "A(z) ", before the axiom's number.
inline constexpr std::string_view kLinePrefix = "A(z) ";
// ". axióma teljesül? = ", between the number and the verdict.
inline constexpr std::string_view kLineMiddle = ". axi\xA2ma teljes\x81l? = ";
// The verdicts, indexed by a truth value.
inline constexpr std::array<std::string_view, 2> TruthText = {"Hamis", "Igaz"};
// "listcheck: nincs elég memória a lista új eleméhez"
inline constexpr std::string_view kOutOfMemory =
    "listcheck: nincs el\x82g mem\xA2ria a lista \xA3j elem\x82hez";

}  // namespace checker

#endif  // LISTCHECK_CHECKER_TEXTS_H_
