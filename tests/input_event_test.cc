// Which Windows console input events end the key wait: single events, and
// sequences such as a key held since the wait began, a dead key and its
// letter, and a paste.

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

constexpr bool kDown = true;
constexpr bool kUp = false;

InputEvent Key(bool down, std::uint16_t key) {
  return {InputKind::kKey, down, key, false};
}
InputEvent DeadKey(bool down, std::uint16_t key) {
  return {InputKind::kKey, down, key, true};
}

struct EventCase {
  const char* name;
  InputEvent event;
  bool ends_wait;
  friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
};

class InputEventTest : public testing::TestWithParam<EventCase> {};

TEST_P(InputEventTest, OnlyAnOrdinaryKeyPressEndsTheWait) {
  console::KeyWait wait = console::StartKeyWait({});
  EXPECT_EQ(console::EndsKeyWait(wait, GetParam().event), GetParam().ends_wait);
}

INSTANTIATE_TEST_SUITE_P(
    Events, InputEventTest,
    testing::Values(
        EventCase{"LetterPressed", Key(kDown, 'X'), true},
        EventCase{"EnterPressed", Key(kDown, 0x0D), true},
        EventCase{"EscapePressed", Key(kDown, 0x1B), true},
        EventCase{"ArrowPressed", Key(kDown, 0x26), true},
        EventCase{"CtrlCPressed", Key(kDown, 'C'), true},
        EventCase{"FunctionKeyPressed", Key(kDown, 0x70), true},
        EventCase{"MenuKeyPressed", Key(kDown, 0x5D), true},
        EventCase{"EnterReleasedAfterStart", Key(kUp, 0x0D), false},
        EventCase{"LetterReleased", Key(kUp, 'X'), false},
        EventCase{"ShiftAlone", Key(kDown, 0x10), false},
        EventCase{"CtrlAlone", Key(kDown, 0x11), false},
        EventCase{"AltAlone", Key(kDown, 0x12), false},
        EventCase{"LeftShiftAlone", Key(kDown, 0xA0), false},
        EventCase{"RightAltAlone", Key(kDown, 0xA5), false},
        EventCase{"LeftWindowsKeyAlone", Key(kDown, 0x5B), false},
        EventCase{"RightWindowsKeyAlone", Key(kDown, 0x5C), false},
        EventCase{"CapsLock", Key(kDown, 0x14), false},
        EventCase{"NumLock", Key(kDown, 0x90), false},
        EventCase{"ScrollLock", Key(kDown, 0x91), false},
        EventCase{"ImeComposing", Key(kDown, 0xE5), false},
        EventCase{"DeadKeyPressed", DeadKey(kDown, 0xDE), false},
        EventCase{"Mouse", {InputKind::kMouse, false, 0, false}, false},
        EventCase{
            "WindowResized", {InputKind::kWindowSize, false, 0, false}, false},
        EventCase{"Menu", {InputKind::kMenu, false, 0, false}, false},
        EventCase{"Focus", {InputKind::kFocus, false, 0, false}, false}),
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
  console::KeyWait wait = console::StartKeyWait(GetParam().held_at_start);
  int ended = -1;
  for (std::size_t i = 0; i < GetParam().events.size() && ended < 0; ++i) {
    if (console::EndsKeyWait(wait, GetParam().events[i])) {
      ended = static_cast<int>(i);
    }
  }
  EXPECT_EQ(ended, GetParam().ends_at);
}

constexpr std::uint16_t kEnter = 0x0D;
constexpr std::uint16_t kAccent = 0xDE;  // VK_OEM_7, a dead key on many layouts

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeySequenceTest,
    testing::Values(
        // The Enter that started the program, held: repeats, then released.
        SequenceCase{"HeldEnterRepeatsThenIsReleased",
                     {kEnter},
                     {Key(kDown, kEnter), Key(kDown, kEnter), Key(kUp, kEnter)},
                     -1},
        SequenceCase{"HeldEnterCountsWhenPressedAgain",
                     {kEnter},
                     {Key(kDown, kEnter), Key(kUp, kEnter), Key(kDown, kEnter)},
                     2},
        SequenceCase{"AnotherKeyCountsWhileOneIsHeld",
                     {kEnter},
                     {Key(kDown, kEnter), Key(kDown, 'X')},
                     1},
        SequenceCase{"ReleasedBeforeTheWaitItCountsAtOnce",
                     {},
                     {Key(kUp, kEnter), Key(kDown, kEnter)},
                     1},
        SequenceCase{
            "DeadKeyThenItsLetter",
            {},
            {DeadKey(kDown, kAccent), DeadKey(kUp, kAccent), Key(kDown, 'E')},
            2},
        SequenceCase{
            "WindowsKeyWithD", {}, {Key(kDown, 0x5B), Key(kDown, 'D')}, 1},
        SequenceCase{"ImeComposingThenItsResult",
                     {},
                     {Key(kDown, 0xE5), Key(kDown, 0xE5), Key(kDown, 'A')},
                     2},
        SequenceCase{"AltGrIsLeftCtrlWithRightAltThenTheLetter",
                     {},
                     {Key(kDown, 0xA2), Key(kDown, 0xA5), Key(kDown, 'Q')},
                     2},
        // A paste arrives as presses and releases; the first press ends it.
        SequenceCase{
            "PasteEndsOnItsFirstLetter",
            {},
            {Key(kDown, 'E'), Key(kUp, 'E'), Key(kDown, 'C'), Key(kUp, 'C')},
            0}),
    tests::CaseName());

}  // namespace
