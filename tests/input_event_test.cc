// Which Windows console input events end the key wait.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console/input_event.h"
#include "tests/case_name.h"

namespace {

using console::InputEvent;
using console::InputKind;

struct EventCase {
  const char* name;
  InputEvent event;
  bool ends_wait;
  friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
};

class InputEventTest : public testing::TestWithParam<EventCase> {};

TEST_P(InputEventTest, OnlyAnOrdinaryKeyPressEndsTheWait) {
  EXPECT_EQ(console::EndsKeyWait(GetParam().event), GetParam().ends_wait);
}

constexpr bool kDown = true;
constexpr bool kUp = false;

INSTANTIATE_TEST_SUITE_P(
    Events, InputEventTest,
    testing::Values(
        EventCase{"LetterPressed", {InputKind::kKey, kDown, 'X'}, true},
        EventCase{"EnterPressed", {InputKind::kKey, kDown, 0x0D}, true},
        EventCase{"EscapePressed", {InputKind::kKey, kDown, 0x1B}, true},
        EventCase{"ArrowPressed", {InputKind::kKey, kDown, 0x26}, true},
        EventCase{"CtrlCPressed", {InputKind::kKey, kDown, 'C'}, true},
        EventCase{"FunctionKeyPressed", {InputKind::kKey, kDown, 0x70}, true},
        EventCase{
            "EnterReleasedAfterStart", {InputKind::kKey, kUp, 0x0D}, false},
        EventCase{"LetterReleased", {InputKind::kKey, kUp, 'X'}, false},
        EventCase{"ShiftAlone", {InputKind::kKey, kDown, 0x10}, false},
        EventCase{"CtrlAlone", {InputKind::kKey, kDown, 0x11}, false},
        EventCase{"AltAlone", {InputKind::kKey, kDown, 0x12}, false},
        EventCase{"LeftShiftAlone", {InputKind::kKey, kDown, 0xA0}, false},
        EventCase{"RightAltAlone", {InputKind::kKey, kDown, 0xA5}, false},
        EventCase{"CapsLock", {InputKind::kKey, kDown, 0x14}, false},
        EventCase{"NumLock", {InputKind::kKey, kDown, 0x90}, false},
        EventCase{"ScrollLock", {InputKind::kKey, kDown, 0x91}, false},
        EventCase{"Mouse", {InputKind::kMouse, false, 0}, false},
        EventCase{"WindowResized", {InputKind::kWindowSize, false, 0}, false},
        EventCase{"Menu", {InputKind::kMenu, false, 0}, false},
        EventCase{"Focus", {InputKind::kFocus, false, 0}, false}),
    tests::CaseName());

}  // namespace
