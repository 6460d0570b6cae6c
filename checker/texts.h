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
// "listcheck: a vele fordított lista-típust ellenőrzi, nem egy mappáét;
// egy mappáét: listcheck-deep MAPPA vagy listcheck-grade MAPPA", where an
// argument names a folder.
inline constexpr std::string_view kNamesAFolder =
    "listcheck: a vele ford\xA1tott lista-t\xA1pust ellen\x8Brzi, nem egy "
    "mapp\xA0\x82t; egy mapp\xA0\x82t: listcheck-deep MAPPA vagy "
    "listcheck-grade MAPPA";
// "listcheck: nincs elég memória a lista új eleméhez"
inline constexpr std::string_view kOutOfMemory =
    "listcheck: nincs el\x82g mem\xA2ria a lista \xA3j elem\x82hez";

// A check that did not finish: "A(z) " the number, then ". axióma
// ellenőrzése nem fejeződött be: " and the reason.
inline constexpr std::string_view kUnfinishedMiddle =
    ". axi\xA2ma ellen\x8Brz\x82se nem fejez\x8B"
    "d\x94tt be: ";
// "memóriahiba (SIGSEGV)", and the other reasons.
inline constexpr std::string_view kReasonSegv = "mem\xA2riahiba (SIGSEGV)";
inline constexpr std::string_view kReasonBus = "mem\xA2riahiba (SIGBUS)";
inline constexpr std::string_view kReasonFpe = "aritmetikai hiba (SIGFPE)";
inline constexpr std::string_view kReasonIll =
    "\x82rv\x82nytelen utas\xA1t\xA0s (SIGILL)";
inline constexpr std::string_view kReasonAbort =
    "abort() h\xA1v\xA0s, p\x82ld\xA0ul egy nem teljes\x81lt assert (SIGABRT)";
// "a lista-típus 5 másodperc alatt sem tért vissza" (kCheckSeconds)
inline constexpr std::string_view kReasonTimeout =
    "a lista-t\xA1pus 5 m\xA0sodperc alatt sem t\x82rt vissza";
// "a sanitizer hibát talált (jelentése a szabványos hibakimeneten)"
inline constexpr std::string_view kReasonSanitizer =
    "a sanitizer hib\xA0t tal\xA0lt (jelent\x82se a szabv\xA0nyos "
    "hibakimeneten)";
// "a lista-típus befejezte a programot (exit)"
inline constexpr std::string_view kReasonExit =
    "a lista-t\xA1pus befejezte a programot (exit)";
// On Windows, the words of the deep check for the same exceptions:
// "memóriahiba (hozzáférési hiba, 0xC0000005)", "veremtúlcsordulás
// (0xC00000FD)", "aritmetikai hiba, osztás nullával (0xC0000094)",
// "érvénytelen utasítás (0xC000001D)" and "a(z) 0x… kivétel".
inline constexpr std::string_view kReasonAccessViolation =
    "mem\xA2riahiba (hozz\xA0"
    "f\x82r\x82si hiba, 0xC0000005)";
inline constexpr std::string_view kReasonStackOverflow =
    "veremt\xA3lcsordul\xA0s (0xC00000FD)";
inline constexpr std::string_view kReasonDivideByZero =
    "aritmetikai hiba, oszt\xA0s null\xA0val (0xC0000094)";
inline constexpr std::string_view kReasonIllegalInstruction =
    "\x82rv\x82nytelen utas\xA1t\xA0s (0xC000001D)";
inline constexpr std::string_view kReasonExceptionBefore = "a(z) ";
inline constexpr std::string_view kReasonExceptionAfter = " kiv\x82tel";
// "listcheck: a lista-típus fejléce nem deklarál EmptyList-et, ezért az
// üres lista egy érték szerint inicializált List{}."
inline constexpr std::string_view kNoEmptyList =
    "listcheck: a lista-t\xA1pus fejl\x82"
    "ce nem deklar\xA0l EmptyList-et, "
    "ez\x82rt az \x81res lista egy \x82rt\x82k szerint inicializ\xA0lt List{}.";

}  // namespace checker

#endif  // LISTCHECK_CHECKER_TEXTS_H_
