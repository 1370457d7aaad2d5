/*
 * Drives the Win32 input handler directly with window points and virtual keys and compares the
 * listener's log with the expected lines. Mouse tests share a fixture whose converter turns window
 * points into design points. The key tables are checked in both directions without a listener's
 * events. The key press test also needs the message queue, because key states are refreshed by
 * Update and a key-down may yield a character as well.
 */
#include "Ostrane/Core/Input/Win32/InputWin32.h"
#include "Platform/win32/Win32Messages.h"
#include "Platform/win32/Win32Window.h"
#include "input/RecordingListener.h"

#include <gtest/gtest.h>

using testing_input::RecordingListener;
using testing_input::ScalingConverter;

namespace {

class InputTest : public ::testing::Test {
 protected:
  RecordingListener listener;
  ScalingConverter converter;
  // Declared last because it takes the addresses of the other two: members are built in this order
  // and destroyed in reverse, so both outlive it.
  input::InputWin32 input{&listener, &converter};
};

// A move is reported as a drag while button 1 or 3 is down and as a plain move otherwise. The drag
// to (191, 30) arrives as ((191 - 171) / 2, 30 / 2) = (10, 15).
TEST_F(InputTest, PressDragReleaseAndRightButtonInDesignCoordinates) {
  input.HandleMouseMove({171, 10});
  input.HandleMouseDown({181, 20}, 1);
  input.HandleMouseMove({191, 30});
  input.HandleMouseUp({201, 40}, 1);
  input.HandleMouseMove({211, 50});
  input.HandleMouseDown({171, 0}, 3);
  input.HandleMouseMove({173, 2});
  input.HandleMouseUp({173, 2}, 3);
  const std::vector<std::string> expected = {"move 0 5",  "down 1 5 10", "drag 10 15", "up 1 15 20",
                                             "move 20 25", "down 3 0 0", "drag 1 1",   "up 3 1 1"};
  EXPECT_EQ(listener.events, expected);
  // The stored position is the converted one: 1, not the window's 173.
  EXPECT_FLOAT_EQ(input.LastPosition().x, 1.0f);
}

TEST_F(InputTest, MovesAfterADoubleClickAreMovesUntilTheButtonGoesUp) {
  // Offset 0 and scale 1 let points through unchanged, so the expected lines show the window
  // coordinates.
  converter.offsetX = 0;
  converter.scale = 1;
  input.HandleMouseDown({1, 1}, 1);
  input.HandleMouseUp({1, 1}, 1);
  // The second press comes as a double click in place of a button-down. It puts the button in a
  // state of its own, which does not turn moves into drags.
  input.HandleMouseDoubleClick({1, 1}, 1);
  EXPECT_EQ(input.ButtonState(1), input::InputWin32::kButtonDoubleClicked);
  input.HandleMouseMove({2, 2});
  input.HandleMouseUp({2, 2}, 1);
  input.HandleMouseMove({3, 3});
  const std::vector<std::string> expected = {"down 1 1 1", "up 1 1 1", "double 1 1 1", "move 2 2", "up 1 2 2",
                                             "move 3 3"};
  EXPECT_EQ(listener.events, expected);
}

TEST_F(InputTest, ButtonCodesOutsideTheTableAreRefused) {
  EXPECT_EQ(input.HandleMouseDown({0, 0}, 4), OE_FAIL);
  EXPECT_EQ(input.HandleMouseUp({0, 0}, -1), OE_FAIL);
  EXPECT_EQ(input.HandleMouseDoubleClick({0, 0}, 99), OE_FAIL);
  // Refused codes must not reach the listener at all, not even as an event with an odd button.
  EXPECT_TRUE(listener.events.empty());
}

// The wheel value is handed on as it came, without scaling or sign change. A point outside the
// window is converted, not clamped: (-9, 800) gives ((-9 - 171) / 2, 800 / 2) = (-90, 400).
TEST_F(InputTest, WheelAndLeavePassTheValueAndConvertThePoint) {
  input.HandleMouseWheel({171, 2}, 65416);
  input.HandleMouseLeave({-9, 800});
  const std::vector<std::string> expected = {"wheel 65416 0 1", "leave -90 400"};
  EXPECT_EQ(listener.events, expected);
}

struct KeyCase {
  unsigned vk;
  int code;
};

class KeyCodeTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCodeTable, VirtualKeyToEngineCode) {
  RecordingListener listener;
  input::InputWin32 input(&listener, nullptr);
  EXPECT_EQ(input.KeyCodeOf(GetParam().vk), GetParam().code) << "virtual key " << GetParam().vk;
}

// Digits keep their code and letters become lower case, as 65 to 97. The generated test names,
// such as vk13, must be unique, so a virtual key may appear only once in the list.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCodeTable,
    ::testing::Values(KeyCase{8, 8}, KeyCase{9, 9}, KeyCase{12, 12}, KeyCase{19, 19}, KeyCase{27, 27},
                      KeyCase{32, 32}, KeyCase{13, 271}, KeyCase{48, 48}, KeyCase{57, 57}, KeyCase{65, 97},
                      KeyCase{90, 122}, KeyCase{46, 127}, KeyCase{186, 59}, KeyCase{96, 256}, KeyCase{105, 265},
                      KeyCase{110, 266}, KeyCase{111, 267}, KeyCase{106, 268}, KeyCase{109, 269},
                      KeyCase{107, 270}, KeyCase{38, 273}, KeyCase{40, 274}, KeyCase{39, 275}, KeyCase{37, 276},
                      KeyCase{45, 277}, KeyCase{36, 278}, KeyCase{35, 279}, KeyCase{33, 280}, KeyCase{34, 281},
                      KeyCase{112, 282}, KeyCase{126, 296}, KeyCase{144, 300}, KeyCase{20, 301},
                      KeyCase{145, 302}, KeyCase{161, 303}, KeyCase{160, 304}, KeyCase{163, 305},
                      KeyCase{162, 306}, KeyCase{164, 307}, KeyCase{165, 308}, KeyCase{91, 311},
                      KeyCase{92, 312}, KeyCase{47, 315}, KeyCase{42, 316}, KeyCase{44, 317},
                      // Generic modifiers and unnamed keys have no code.
                      KeyCase{16, 0}, KeyCase{17, 0}, KeyCase{18, 0}, KeyCase{187, 0}, KeyCase{255, 0},
                      KeyCase{0, 0}, KeyCase{300, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return "vk" + std::to_string(info.param.vk); });

// Two engine codes can lead back to one virtual key: 13 and 271 both give 13, though the forward
// table answers 271. Likewise 58 gives 186, whose forward code is 59. Codes outside the table give
// 0.
TEST(InputKeyCodes, SharedVirtualKeysGoToTheHigherCode) {
  input::InputWin32 input(nullptr, nullptr);
  EXPECT_EQ(input.VirtualKeyOf(13), 13u);
  EXPECT_EQ(input.VirtualKeyOf(271), 13u);
  EXPECT_EQ(input.VirtualKeyOf(58), 186u);
  EXPECT_EQ(input.VirtualKeyOf(-1), 0u);
  EXPECT_EQ(input.VirtualKeyOf(324), 0u);
}

// Takes a key message from the queue, as the window does before handling it.
win32::MSG TakeKey(win32::UINT message, win32::WPARAM vk) {
  // The filter below names this one message, so other queued messages are left alone.
  win32::PostMessageW(nullptr, message, vk, 1);
  win32::MSG msg;
  EXPECT_TRUE(win32::PeekMessageW(&msg, nullptr, message, message, win32::PM_REMOVE));
  return msg;
}

TEST_F(InputTest, AFailingKeyDownStopsTheKeyBeforeItsCharacter) {
  ASSERT_TRUE(win32::EnsureVideo());
  const win32::MSG down = TakeKey(win32::WM_KEYDOWN, win32::VK_RETURN);
  listener.keyDownResult = OE_FAIL;
  // The failure is returned to the caller and cuts the press short: "key 271" is logged but no
  // "char 13" follows.
  EXPECT_EQ(input.HandleKeyDown(win32::VK_RETURN, down.lParam), OE_FAIL);
  EXPECT_EQ(listener.events, std::vector<std::string>{"key 271"});
  // Held: the next key-down of the same press gives only its character.
  listener.keyDownResult = OE_OK;
  listener.events.clear();
  // Update turns the fresh press into a held key. Without it the next key-down would not be seen
  // as a repeat.
  input.Update();
  EXPECT_EQ(input.KeyState(win32::VK_RETURN), input::InputWin32::kKeyHeld);
  EXPECT_EQ(input.HandleKeyDown(win32::VK_RETURN, down.lParam), OE_OK);
  EXPECT_EQ(listener.events, std::vector<std::string>{"char 13"});
  // The returned message is not needed; passing the key-up through the queue is enough for the
  // next Update to see the release. Released lasts for one Update, then the key is up.
  TakeKey(win32::WM_KEYUP, win32::VK_RETURN);
  input.Update();
  EXPECT_EQ(input.KeyState(win32::VK_RETURN), input::InputWin32::kKeyReleased);
  input.Update();
  EXPECT_EQ(input.KeyState(win32::VK_RETURN), input::InputWin32::kKeyUp);
}

// With no converter the point is kept as given, so the last position is still tracked and its y is
// 4.
TEST(InputWithoutListener, EventsAreDroppedSafely) {
  input::InputWin32 input(nullptr, nullptr);
  EXPECT_EQ(input.HandleMouseDown({1, 2}, 1), OE_OK);
  EXPECT_EQ(input.HandleMouseMove({3, 4}), OE_OK);
  EXPECT_EQ(input.HandleKeyUp(65, 0), OE_OK);
  EXPECT_FLOAT_EQ(input.LastPosition().y, 4.0f);
}

} // namespace
