// Which Windows console input events end the key wait: single events, and
// sequences such as a key held since the wait began (in the classic
// console, in a pseudo-console and over ssh), dead keys of the Hungarian
// and the German layout, and a paste.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/input_event.h"
#include "tests/case_name.h"

namespace {

using console::InputEvent;
using console::InputKind;
using console::KeyState;

constexpr bool kDown = true;
constexpr bool kUp = false;
constexpr std::uint32_t kRepeatDelay = 500;
constexpr std::uint32_t kLater = 2 * kRepeatDelay;  // past the repeat delay

// A key event as the classic console gives it, long after the wait began
// and with no answer from the desktop unless `now` says otherwise.
InputEvent Key(bool down, std::uint16_t key, char16_t character = 0,
               KeyState now = KeyState::kUnknown,
               std::uint32_t milliseconds = kLater) {
  return {InputKind::kKey, down, key, character, false, now, milliseconds};
}
InputEvent CtrlKey(std::uint16_t key, char16_t character) {
  InputEvent event = Key(kDown, key, character);
  event.ctrl = true;
  return event;
}
InputEvent Other(InputKind kind) { return {kind}; }

struct EventCase {
  const char* name;
  InputEvent event;
  bool ends_wait;
  friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
};

class InputEventTest : public testing::TestWithParam<EventCase> {};

TEST_P(InputEventTest, OnlyAnOrdinaryKeyPressEndsTheWait) {
  console::KeyWait wait = console::StartKeyWait({}, kRepeatDelay);
  EXPECT_EQ(console::EndsKeyWait(wait, GetParam().event), GetParam().ends_wait);
}

INSTANTIATE_TEST_SUITE_P(
    Events, InputEventTest,
    testing::Values(
        EventCase{"LetterPressed", Key(kDown, 'X', u'x'), true},
        EventCase{"EnterPressed", Key(kDown, 0x0D, u'\r'), true},
        EventCase{"EscapePressed", Key(kDown, 0x1B, u'\x1b'), true},
        EventCase{"SpacePressed", Key(kDown, 0x20, u' '), true},
        EventCase{"ArrowTypesNothingAndCounts", Key(kDown, 0x26), true},
        EventCase{"FunctionKeyTypesNothingAndCounts", Key(kDown, 0x70), true},
        EventCase{"MenuKeyPressed", Key(kDown, 0x5D), true},
        EventCase{"CtrlCPressed", CtrlKey('C', u'\x03'), true},
        EventCase{"CtrlDigitTypesNothingAndCounts", CtrlKey('2', 0), true},
        EventCase{"EnterReleased", Key(kUp, 0x0D, u'\r'), false},
        EventCase{"LetterReleased", Key(kUp, 'X', u'x'), false},
        EventCase{"DeadKeyPressed", Key(kDown, 0xDE), false},
        EventCase{"SameKeyTypingOnAnotherLayout", Key(kDown, 0xDE, u'\''),
                  true},
        // Modifier, lock and IME keys alone, each of them.
        EventCase{"ShiftAlone", Key(kDown, 0x10), false},
        EventCase{"CtrlAlone", Key(kDown, 0x11), false},
        EventCase{"AltAlone", Key(kDown, 0x12), false},
        EventCase{"LeftShiftAlone", Key(kDown, 0xA0), false},
        EventCase{"RightShiftAlone", Key(kDown, 0xA1), false},
        EventCase{"LeftCtrlAlone", Key(kDown, 0xA2), false},
        EventCase{"RightCtrlAlone", Key(kDown, 0xA3), false},
        EventCase{"LeftAltAlone", Key(kDown, 0xA4), false},
        EventCase{"RightAltAlone", Key(kDown, 0xA5), false},
        EventCase{"LeftWindowsKeyAlone", Key(kDown, 0x5B), false},
        EventCase{"RightWindowsKeyAlone", Key(kDown, 0x5C), false},
        EventCase{"CapsLock", Key(kDown, 0x14), false},
        EventCase{"NumLock", Key(kDown, 0x90), false},
        EventCase{"ScrollLock", Key(kDown, 0x91), false},
        EventCase{"ImeComposing", Key(kDown, 0xE5), false},
        EventCase{"Mouse", Other(InputKind::kMouse), false},
        EventCase{"WindowResized", Other(InputKind::kWindowSize), false},
        EventCase{"Menu", Other(InputKind::kMenu), false},
        EventCase{"Focus", Other(InputKind::kFocus), false}),
    tests::CaseName());

struct SequenceCase {
  const char* name;
  std::vector<std::uint16_t> held_at_start;
  std::vector<InputEvent> events;
  int ends_at;  // the event that ends the wait; -1: none does
  friend void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
  }
};

class KeySequenceTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(KeySequenceTest, EndsOnTheFirstPressOfItsOwn) {
  console::KeyWait wait =
      console::StartKeyWait(GetParam().held_at_start, kRepeatDelay);
  int ended = -1;
  for (std::size_t i = 0; i < GetParam().events.size() && ended < 0; ++i) {
    if (console::EndsKeyWait(wait, GetParam().events[i])) {
      ended = static_cast<int>(i);
    }
  }
  EXPECT_EQ(ended, GetParam().ends_at);
}

constexpr std::uint16_t kEnter = 0x0D;
constexpr std::uint16_t kLeftCtrl = 0xA2;
constexpr std::uint16_t kRightAlt = 0xA5;
constexpr std::uint16_t kShift = 0x10;
constexpr std::uint16_t kCaret = 0xDC;  // VK_OEM_5: ^ on the German layout
constexpr std::uint16_t kGrave = 0xDD;  // VK_OEM_6: the acute and the grave
constexpr KeyState kHeld = KeyState::kDown;
constexpr KeyState kFree = KeyState::kUp;

InputEvent EnterAt(bool down, KeyState now, std::uint32_t milliseconds) {
  return Key(down, kEnter, u'\r', now, milliseconds);
}

INSTANTIATE_TEST_SUITE_P(
    HeldKeys, KeySequenceTest,
    testing::Values(
        // The classic console: a key-up record is a release.
        SequenceCase{"HeldEnterRepeatsThenIsReleased",
                     {kEnter},
                     {Key(kDown, kEnter, u'\r'), Key(kDown, kEnter, u'\r'),
                      Key(kUp, kEnter, u'\r')},
                     -1},
        SequenceCase{"HeldEnterCountsWhenPressedAgain",
                     {kEnter},
                     {Key(kDown, kEnter, u'\r'), Key(kUp, kEnter, u'\r'),
                      Key(kDown, kEnter, u'\r')},
                     2},
        SequenceCase{"AnotherKeyCountsWhileOneIsHeld",
                     {kEnter},
                     {Key(kDown, kEnter, u'\r'), Key(kDown, 'X', u'x')},
                     1},
        SequenceCase{"ReleasedBeforeTheWaitItCountsAtOnce",
                     {},
                     {Key(kUp, kEnter, u'\r'), Key(kDown, kEnter, u'\r')},
                     1},
        // A pseudo-console sends a key-up after every repeat; the desktop
        // says the key is still down.
        SequenceCase{"PseudoConsoleRepeatsOfAHeldEnter",
                     {kEnter},
                     {EnterAt(kDown, kHeld, 600), EnterAt(kUp, kHeld, 600),
                      EnterAt(kDown, kHeld, 633), EnterAt(kUp, kHeld, 633),
                      EnterAt(kDown, kHeld, 666), EnterAt(kUp, kFree, 700)},
                     -1},
        SequenceCase{"PseudoConsoleEnterReleasedAndPressedAgain",
                     {kEnter},
                     {EnterAt(kDown, kHeld, 600), EnterAt(kUp, kHeld, 600),
                      EnterAt(kUp, kFree, 700), EnterAt(kDown, kHeld, 900)},
                     3},
        SequenceCase{"PressOfAHeldKeyReadAfterItsRelease",
                     {kEnter},
                     {EnterAt(kDown, kFree, 900)},
                     0},
        // Over ssh the desktop gives no answer and nothing is held at the
        // start: the repeat delay after the wait began tells.
        SequenceCase{"SshRepeatsInsideTheDelayDoNotCount",
                     {},
                     {EnterAt(kDown, KeyState::kUnknown, 10),
                      EnterAt(kUp, KeyState::kUnknown, 10),
                      EnterAt(kDown, KeyState::kUnknown, kRepeatDelay - 1)},
                     -1},
        SequenceCase{"SshPressAfterTheDelayCounts",
                     {},
                     {EnterAt(kDown, KeyState::kUnknown, 10),
                      Key(kDown, 'X', u'x', KeyState::kUnknown, kRepeatDelay)},
                     1},
        SequenceCase{"AnsweringDesktopNeedsNoDelay",
                     {},
                     {Key(kDown, 'X', u'x', kHeld, 10)},
                     0}),
    tests::CaseName());

// AltGr is left Ctrl with right Alt; the console reports the key that
// follows without Ctrl.
std::vector<InputEvent> WithAltGr(InputEvent key) {
  return {Key(kDown, kLeftCtrl), Key(kDown, kRightAlt), key};
}

std::vector<InputEvent> Then(std::vector<InputEvent> events,
                             std::vector<InputEvent> more) {
  events.insert(events.end(), more.begin(), more.end());
  return events;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeySequenceTest,
    testing::Values(
        // Hungarian: the accents are dead keys on AltGr with the digits.
        SequenceCase{"HungarianAltGrThreeThenA",
                     {},
                     Then(WithAltGr(Key(kDown, '3')),
                          {Key(kUp, '3'), Key(kUp, kRightAlt),
                           Key(kUp, kLeftCtrl), Key(kDown, 'A', u'\u00e2')}),
                     6},
        SequenceCase{"HungarianAltGrNineThenSpace",
                     {},
                     Then(WithAltGr(Key(kDown, '9')),
                          {Key(kUp, '9'), Key(kDown, 0x20, u'\u00b4')}),
                     4},
        SequenceCase{"HungarianAltGrQTypesABackslash",
                     {},
                     WithAltGr(Key(kDown, 'Q', u'\\')),
                     2},
        SequenceCase{
            "HungarianLetterBeyondAscii", {}, {Key(kDown, 0xBA, u'\u00e9')}, 0},
        // German: ^ is a dead key alone, Shift+^ types a degree sign; the
        // acute key is dead alone and with Shift (the grave).
        SequenceCase{
            "GermanCaretThenE",
            {},
            {Key(kDown, kCaret), Key(kUp, kCaret), Key(kDown, 'E', u'\u00ea')},
            2},
        SequenceCase{"GermanShiftCaretIsADegreeSign",
                     {},
                     {Key(kDown, kShift), Key(kDown, kCaret, u'\u00b0')},
                     1},
        SequenceCase{"GermanShiftGraveThenA",
                     {},
                     {Key(kDown, kShift), Key(kDown, kGrave), Key(kUp, kGrave),
                      Key(kUp, kShift), Key(kDown, 'A', u'\u00e0')},
                     4},
        SequenceCase{"DeadKeyThenAnArrow",
                     {},
                     {Key(kDown, kCaret), Key(kDown, 0x26)},
                     1}),
    tests::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Others, KeySequenceTest,
    testing::Values(
        SequenceCase{"WindowsKeyWithD",
                     {},
                     {Key(kDown, 0x5B), Key(kDown, 'D', u'd')},
                     1},
        SequenceCase{
            "ImeComposingThenItsResult",
            {},
            {Key(kDown, 0xE5), Key(kDown, 0xE5), Key(kDown, 'A', u'\u3042')},
            2},
        // A paste arrives as presses and releases; the first press ends it.
        SequenceCase{"PasteEndsOnItsFirstLetter",
                     {},
                     {Key(kDown, 'E', u'e'), Key(kUp, 'E', u'e'),
                      Key(kDown, 'C', u'c'), Key(kUp, 'C', u'c')},
                     0}),
    tests::CaseName());

}  // namespace
