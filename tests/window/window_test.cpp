// The main window driven by SDL events pushed into SDL's own queue (the
// offscreen video driver), through the real translation into messages,
// the window procedure and the input object, to a recording listener.
#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/App/Window.h"
#include "Ostrane/Core/Input/Win32/InputWin32.h"
#include "Platform/win32/Win32Input.h"
#include "Platform/win32/Win32Instance.h"
#include "Platform/win32/Win32Messages.h"
#include "Platform/win32/Win32Present.h"
#include "Platform/win32/Win32Window.h"
#include "input/RecordingListener.h"

#include <SDL.h>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Supplies an application object that does nothing beyond its base, so windows under test have one
// to refer to.
class TestApplication : public app::Application {
 public:
  TestApplication() : app::Application(true, false) {}
};

} // namespace

// Defined at global scope, between the two unnamed namespaces: inside either of them it would get
// internal linkage, and code in other translation units could not link to it.
app::Application* CreateApplication() { return new TestApplication(); }

namespace {

using testing_input::RecordingListener;
using testing_input::ScalingConverter;
using Events = std::vector<std::string>;

// Turns the window's callbacks into counters. Tests read the counters to tell whether a callback
// ran once, twice or not at all.
class TestWindow : public app::Window {
 public:
  using app::Window::Window;
  int activations = 0;
  int deactivations = 0;
  int frames = 0;
  int switches = 0;
  // What CanClose() answers. A test sets it to false to see a close request refused, then back to
  // true.
  bool canClose = true;

  bool CanClose() override { return canClose; }

 protected:
  void OnActivate() override { ++activations; }
  void OnDeactivate() override { ++deactivations; }
  OEResultEnum OnFrame(float) override {
    ++frames;
    return OE_OK;
  }
  // Counts the request and reports success without changing the real mode, so the Alt+Enter tests
  // see the request alone.
  OEResultEnum OnSwitchScreenMode() override {
    ++switches;
    return OE_OK;
  }
};

class WindowTest : public ::testing::Test {
 protected:
  // Creates the window, remembers its SDL id, and drains whatever creation itself queued. The
  // order matters: events can be pushed only once the id is known, and the recorded events are
  // cleared last, so each test starts from an empty list.
  void SetUp() override {
    converter.offsetX = 0;
    // With no offset and a scale of one half, client point (100, 60) is expected at the listener
    // as (50, 30).
    converter.scale = 0.5f;
    // The process id keeps titles apart when several test processes run at once. A shared title
    // would make one window look like a second copy of the other.
    title = L"window test " + std::to_wstring(getpid());
    ASSERT_EQ(window.Create({0, 0}, {1024, 768}, {1024, 768}, true, title), OE_OK);
    ASSERT_NE(window.GetHandle(), nullptr);
    id = SDL_GetWindowID(win32::WindowToSdl(window.GetHandle()));
    Pump();
    listener.events.clear();
  }

  // Runs window passes until its queue is empty, as frames would.
  void Pump() {
    // The bound of 1000 passes keeps a window that queues new messages without end from hanging
    // the test run.
    for (int i = 0; i < 1000 && !window.IsFinished(); ++i) {
      win32::MSG msg;
      // PM_NOREMOVE leaves the message in the queue for Update() to take. A pending close request
      // keeps the loop going even with an empty queue, because it needs a further pass to be
      // carried out.
      if (!win32::PeekMessageW(&msg, window.GetHandle(), 0, 0, win32::PM_NOREMOVE) && !window.IsCloseRequested()) {
        break;
      }
      Task().Update(0.016f);
    }
  }
  // Gives the window as its base class, so the lookup and access check of Update() happen in
  // base::Task.
  base::Task& Task() { return window; }
  // One frame's worth of input work between key presses.
  void Frame() {
    // Messages go first, so that the key changes of this frame have reached the input object
    // before its own update runs.
    Pump();
    input.Update();
  }

  // SDL_PushEvent copies the event and returns 1 when it was queued, 0 when a filter dropped it
  // and a negative value on error. The fatal assertion leaves this helper but not the test that
  // called it.
  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  // The state is SDL's mask of held buttons; passing SDL_BUTTON_LMASK describes a move made with
  // the left button down.
  void Motion(int x, int y, uint32_t state = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    Push(e);
  }
  // The click count is SDL's position of this press in a quick series: 1 for a single press, 2 for
  // the second, 3 for the third.
  void Button(uint8_t button, bool down, int x, int y, uint8_t clicks = 1) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = id;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  // Notches are signed, and the position is relative to the window, as SDL gives it.
  void Wheel(int notches, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = id;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    Push(e);
  }
  // Pushing an event does not change SDL's own keyboard state, so modifiers have to be passed in
  // with it. The key symbol is looked up from the scancode through the current layout.
  void Key(SDL_Scancode scancode, bool down, uint16_t mod = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = id;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    e.key.keysym.mod = mod;
    Push(e);
  }
  // SDL reports typed text apart from key presses, so a test that expects a letter's character
  // pushes both. The copy is cut to the event's fixed buffer and stays terminated.
  void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = id;
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    Push(e);
  }
  // The two data values carry the new x and y for a move; the other events pushed here leave them
  // at zero.
  void WindowEvent(SDL_WindowEventID what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    Push(e);
  }

  // The declaration order is also a lifetime rule: members are destroyed in reverse, so the window
  // goes before the input object it points to, and that goes before the listener and the
  // converter.
  RecordingListener listener;
  ScalingConverter converter;
  input::InputWin32 input{&listener, &converter};
  TestWindow window{&input, false, false, true};
  std::wstring title;
  uint32_t id = 0;
};

TEST_F(WindowTest, OpensAtTheRequestedClientSize) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(win32::WindowToSdl(window.GetHandle()), &width, &height);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  EXPECT_TRUE(window.IsCreated());
  EXPECT_EQ(window.GetWidth(), 1024);
  EXPECT_EQ(window.GetHeight(), 768);
  EXPECT_EQ(window.ClassName(), L"ApplicationWindow");
  // The outer size equals the client size asked for: no frame or title bar is added to it.
  const app::IntSize outer = window.GetWindowSizeForClient({1366, 768});
  EXPECT_EQ(outer.width, 1366);
  EXPECT_EQ(outer.height, 768);
  // Every pass runs one frame.
  const int frames = window.frames;
  Task().Update(0.016f);
  Task().Update(0.016f);
  // Compared with a count taken just before, since the passes made in SetUp() may have run frames
  // already.
  EXPECT_EQ(window.frames, frames + 2);
}

// Follows both buttons and the wheel through one sequence and checks order, button numbers and
// halved positions together.
TEST_F(WindowTest, PressDragReleaseWheelReachTheListenerInDesignCoordinates) {
  Motion(100, 60);
  Button(SDL_BUTTON_LEFT, true, 100, 60);
  Motion(110, 70, SDL_BUTTON_LMASK);
  Motion(120, 80, SDL_BUTTON_LMASK);  // folded into the previous move
  Button(SDL_BUTTON_LEFT, false, 120, 80);
  Button(SDL_BUTTON_RIGHT, true, 20, 40);
  Button(SDL_BUTTON_RIGHT, false, 20, 40);
  Wheel(1, 200, 100);
  Wheel(-2, 200, 100);
  Pump();
  // The drags to (110, 70) and (120, 80) give one entry at half the later point, 60 40. A wheel
  // notch counts 120, and the value is recorded as an unsigned 16-bit number, so two notches back
  // are 65536 - 240 = 65296.
  const Events expected = {"move 50 30",   "down 1 50 30",       "drag 60 40",        "up 1 60 40",
                           "down 3 10 20", "up 3 10 20",         "wheel 120 100 50", "wheel 65296 100 50"};
  EXPECT_EQ(listener.events, expected);
}

// Wheel messages carry screen coordinates, unlike the other mouse messages, so the window's place
// must cancel out.
TEST_F(WindowTest, WheelPositionIsTakenBackFromScreenToClient) {
  WindowEvent(SDL_WINDOWEVENT_MOVED, 300, 200);
  Wheel(3, 40, 60);
  Pump();
  // With the window at (300, 200) the pointer is at (340, 260) on the screen. Taken back to the
  // client it is (40, 60), halved to 20 30; without that step it would read 170 130. Three notches
  // make 360.
  const Events expected = {"wheel 360 20 30"};
  EXPECT_EQ(listener.events, expected);
}

// Presses with click counts 1, 2 and 3 must come out as down, double and down again.
TEST_F(WindowTest, EverySecondPressOfASeriesIsADoubleClick) {
  Button(SDL_BUTTON_LEFT, true, 10, 10, 1);
  Button(SDL_BUTTON_LEFT, false, 10, 10, 1);
  Button(SDL_BUTTON_LEFT, true, 10, 10, 2);
  // A move with the button held after a double click is expected as a plain "move", not as a
  // "drag".
  Motion(12, 10, SDL_BUTTON_LMASK);
  Button(SDL_BUTTON_LEFT, false, 12, 10, 2);
  Button(SDL_BUTTON_LEFT, true, 12, 10, 3);
  Button(SDL_BUTTON_MIDDLE, true, 12, 10, 1);  // the window leaves it to the default
  Pump();
  const Events expected = {"down 1 5 5", "up 1 5 5", "double 1 5 5", "move 6 5", "up 1 6 5", "down 1 6 5"};
  EXPECT_EQ(listener.events, expected);
}

// The repeated press is flagged as such and must add no second "key" entry, while its text still
// adds a second "char". Separate frames let the input object update between the steps.
TEST_F(WindowTest, HeldLetterGivesOneKeyDownAndRepeatedCharacters) {
  Key(SDL_SCANCODE_A, true);
  Text("a");
  Frame();
  Key(SDL_SCANCODE_A, true, 0, true);
  Text("a");
  Frame();
  Key(SDL_SCANCODE_A, false);
  Frame();
  const Events expected = {"key 97", "char 97", "char 97", "keyup 97"};
  EXPECT_EQ(listener.events, expected);
}

// The key code stays 97 whether or not Shift is held; the character 65 comes from the text event.
// Shift itself is reported with code 0.
TEST_F(WindowTest, ShiftedLetterTypesTheLayoutsCharacter) {
  Key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
  Key(SDL_SCANCODE_A, true, KMOD_LSHIFT);
  Text("A");
  Key(SDL_SCANCODE_A, false, KMOD_LSHIFT);
  Key(SDL_SCANCODE_LSHIFT, false);
  Frame();
  const Events expected = {"key 0", "key 97", "char 65", "keyup 97", "keyup 0"};
  EXPECT_EQ(listener.events, expected);
}

TEST_F(WindowTest, PressAndReleaseInOneFrameStillReportsTheKey) {
  // Both messages wait in the queue before the key-down is handled: the key
  // state follows the messages taken, not the events that arrived.
  Key(SDL_SCANCODE_B, true);
  Key(SDL_SCANCODE_B, false);
  Pump();
  // No text event was pushed, so no "char" entry is expected between the two.
  const Events expected = {"key 98", "keyup 98"};
  EXPECT_EQ(listener.events, expected);
}

// One row of the key table: what is pressed, and the numbers the listener should be given for it.
struct KeyCase {
  SDL_Scancode scancode;
  // Num Lock changes what a keypad key means: keypad 3 is 259 with KMOD_NUM and 281 without it.
  uint16_t mod;
  int code;
  // Set for keys that yield a character without any text event, such as 13 for Return. The row for
  // the digit 7 has none because the test pushes no text.
  int character;  // -1: none
};

class WindowKeyTest : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

// Press and release fall in separate frames. The character, where there is one, must come between
// "key" and "keyup".
TEST_P(WindowKeyTest, KeyReachesTheListenerWithTheEngineCode) {
  const KeyCase& c = GetParam();
  Key(c.scancode, true, c.mod);
  Frame();
  Key(c.scancode, false, c.mod);
  Frame();
  Events expected = {"key " + std::to_string(c.code)};
  if (c.character >= 0) expected.push_back("char " + std::to_string(c.character));
  expected.push_back("keyup " + std::to_string(c.code));
  EXPECT_EQ(listener.events, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKeyTest,
    ::testing::Values(KeyCase{SDL_SCANCODE_RETURN, 0, 271, 13}, KeyCase{SDL_SCANCODE_KP_ENTER, 0, 271, 13},
                      KeyCase{SDL_SCANCODE_BACKSPACE, 0, 8, 8}, KeyCase{SDL_SCANCODE_ESCAPE, 0, 27, 27},
                      KeyCase{SDL_SCANCODE_TAB, 0, 9, 9}, KeyCase{SDL_SCANCODE_LSHIFT, 0, 0, -1},
                      KeyCase{SDL_SCANCODE_RCTRL, 0, 0, -1}, KeyCase{SDL_SCANCODE_7, 0, 55, -1},
                      KeyCase{SDL_SCANCODE_KP_3, KMOD_NUM, 259, -1}, KeyCase{SDL_SCANCODE_KP_3, 0, 281, -1},
                      KeyCase{SDL_SCANCODE_KP_PLUS, 0, 270, -1}, KeyCase{SDL_SCANCODE_KP_PERIOD, KMOD_NUM, 266, -1},
                      KeyCase{SDL_SCANCODE_UP, 0, 273, -1}, KeyCase{SDL_SCANCODE_DOWN, 0, 274, -1},
                      KeyCase{SDL_SCANCODE_RIGHT, 0, 275, -1}, KeyCase{SDL_SCANCODE_LEFT, 0, 276, -1},
                      KeyCase{SDL_SCANCODE_DELETE, 0, 127, -1}, KeyCase{SDL_SCANCODE_F1, 0, 282, -1},
                      KeyCase{SDL_SCANCODE_F15, 0, 296, -1}, KeyCase{SDL_SCANCODE_SEMICOLON, 0, 59, -1},
                      KeyCase{SDL_SCANCODE_CAPSLOCK, 0, 301, -1}, KeyCase{SDL_SCANCODE_LGUI, 0, 311, -1}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
      // The suffix keeps the two keypad 3 rows apart, since test names within a suite must be
      // unique. Letters, digits and underscores are all that gtest accepts in them.
      return "scancode" + std::to_string(info.param.scancode) + (info.param.mod ? "_numlock" : "");
    });

// The combination must ask for one mode switch, and the press of Return must not reach the
// listener as a key.
TEST_F(WindowTest, AltEnterRequestsOneModeSwitchAndIsNoKeyEvent) {
  Key(SDL_SCANCODE_LALT, true, KMOD_LALT);
  Key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
  Pump();
  EXPECT_EQ(window.switches, 1);
  // Releasing the keys must neither ask for a second switch nor leave Alt marked as held.
  Key(SDL_SCANCODE_RETURN, false, KMOD_LALT);
  Key(SDL_SCANCODE_LALT, false);
  Pump();
  EXPECT_EQ(window.switches, 1);
  EXPECT_FALSE(window.IsAltHeld());
  // Return without Alt is an ordinary key.
  input.Update();
  Key(SDL_SCANCODE_RETURN, true);
  Pump();
  EXPECT_EQ(window.switches, 1);
  // The first three entries are Alt down, Return up and Alt up. The press of Return with Alt is
  // missing, though its release is reported; the last two entries come from the later plain
  // Return.
  const Events expected = {"key 0", "keyup 271", "keyup 0", "key 271", "char 13"};
  EXPECT_EQ(listener.events, expected);
}

// A tap of Alt with no other key must not be remembered, or the next Return would be taken for
// Alt+Enter.
TEST_F(WindowTest, AltAloneLeavesNothingPending) {
  Key(SDL_SCANCODE_LALT, true, KMOD_LALT);
  Key(SDL_SCANCODE_LALT, false);
  Pump();
  EXPECT_FALSE(window.IsAltHeld());
  EXPECT_FALSE(window.IsModeSwitchRequested());
  Key(SDL_SCANCODE_RETURN, true);
  Pump();
  EXPECT_EQ(window.switches, 0);
}

TEST_F(WindowTest, AltHeldAcrossADeactivationDoesNotTurnReturnIntoASwitch) {
  // Alt+Tab: the Alt release goes to the other program.
  Key(SDL_SCANCODE_LALT, true, KMOD_LALT);
  Key(SDL_SCANCODE_TAB, true, KMOD_LALT);
  // No Alt release is pushed in this test, so the loss of focus alone has to clear the held state.
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Pump();
  EXPECT_EQ(window.deactivations, 1);
  EXPECT_FALSE(window.IsAltHeld());
  WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Pump();
  EXPECT_EQ(window.activations, 1);
  input.Update();
  Key(SDL_SCANCODE_RETURN, true);
  Pump();
  EXPECT_EQ(window.switches, 0);
  ASSERT_FALSE(listener.events.empty());
  // Looks at the last entry alone: what matters is that Return arrived as an ordinary key with its
  // character 13.
  EXPECT_EQ(listener.events.back(), "char 13");
  // The high bit of GetKeyState means that the key is down. It must be clear too, not just the
  // window's own flag.
  EXPECT_EQ(win32::GetKeyState(win32::VK_MENU) & 0x8000, 0);
}

// Each notification is pushed twice, and the repeat must not be counted: one deactivation and one
// activation in all.
TEST_F(WindowTest, MinimiseAndRestoreReportActivationOnceEach) {
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  Pump();
  EXPECT_EQ(window.deactivations, 1);
  EXPECT_FALSE(window.IsActive());
  WindowEvent(SDL_WINDOWEVENT_RESTORED);
  WindowEvent(SDL_WINDOWEVENT_RESTORED);
  Pump();
  EXPECT_EQ(window.activations, 1);
  EXPECT_TRUE(window.IsActive());
}

TEST_F(WindowTest, MovesAreRememberedOnlyWhileShownNormally) {
  WindowEvent(SDL_WINDOWEVENT_MOVED, 200, 100);
  Pump();
  EXPECT_EQ(window.WindowPosition().x, 200);
  EXPECT_EQ(window.WindowPosition().y, 100);
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  // Windows parks minimised windows at (-32000, -32000). Remembering that place would bring the
  // window back off the screen, so the stored x must stay 200.
  WindowEvent(SDL_WINDOWEVENT_MOVED, -32000, -32000);
  Pump();
  EXPECT_EQ(window.WindowPosition().x, 200);
  WindowEvent(SDL_WINDOWEVENT_RESTORED);
  Pump();
  // Full screen and back: the window returns to the remembered place.
  EXPECT_EQ(window.SwitchWindowMode({1024, 768}, false), OE_OK);
  Pump();
  EXPECT_FALSE(window.IsWindowed());
  // The second argument picks the mode, as the IsWindowed() checks show: false for full screen,
  // true for windowed.
  EXPECT_EQ(window.SwitchWindowMode({1024, 768}, true), OE_OK);
  Pump();
  int x = 0;
  int y = 0;
  // Asks SDL instead of the window object, so the check covers the real position and not just the
  // remembered one.
  SDL_GetWindowPosition(win32::WindowToSdl(window.GetHandle()), &x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 100);
  EXPECT_TRUE(window.IsWindowed());
}

TEST_F(WindowTest, CursorLeavingGivesOneMoveAndOneLeaveAtTheNextTimerCheck) {
  Motion(1000, 700);
  Pump();
  // Gives the periodic cursor check time to fall due; the next Pump() can then handle it.
  SDL_Delay(20);
  Pump();
  ASSERT_TRUE(window.IsCursorInside());
  listener.events.clear();
  // Column 1023 is the last one of the 1024 wide client area, the place from which a pointer would
  // slip out.
  Motion(1023, 5);
  WindowEvent(SDL_WINDOWEVENT_LEAVE);
  Pump();
  SDL_Delay(20);
  Pump();
  // A second timer period shows that the leave is reported once and not again at every check.
  SDL_Delay(20);
  Pump();
  // The pointer as the display reports it (the last event's position
  // without one), relative to the client origin.
  win32::POINT cursor;
  win32::GetCursorPos(&cursor);
  char at[64];
  // The factor 0.5 repeats the converter's scale, and %g drops trailing zeros, giving "511.5" or
  // "50" as in the listener's entries.
  std::snprintf(at, sizeof(at), "%g %g", cursor.x * 0.5, cursor.y * 0.5);
  const Events expected = {"move 511.5 2.5", std::string("move ") + at, std::string("leave ") + at};
  EXPECT_EQ(listener.events, expected);
  // Coming back reports nothing by itself.
  listener.events.clear();
  WindowEvent(SDL_WINDOWEVENT_ENTER);
  Pump();
  SDL_Delay(20);
  Pump();
  EXPECT_TRUE(listener.events.empty());
  EXPECT_TRUE(window.IsCursorInside());
}

TEST_F(WindowTest, CloseButtonFinishesTheTaskAndDestroysTheWindow) {
  // Kept aside because the checks below need the old handle after the window has been destroyed.
  win32::HWND handle = window.GetHandle();
  window.canClose = false;
  WindowEvent(SDL_WINDOWEVENT_CLOSE);
  Pump();
  // A refused request must be dropped, not left pending: Pump() keeps running passes for as long
  // as one is.
  EXPECT_FALSE(window.IsCloseRequested());
  EXPECT_TRUE(win32::IsWindow(handle));
  window.canClose = true;
  WindowEvent(SDL_WINDOWEVENT_CLOSE);
  Pump();
  EXPECT_TRUE(window.IsFinished());
  EXPECT_TRUE(window.IsDestroyed());
  EXPECT_FALSE(win32::IsWindow(handle));
  const int frames = window.frames;
  // Once finished, a further update must not run a frame.
  Task().Update(0.016f);
  EXPECT_EQ(window.frames, frames);
}

TEST_F(WindowTest, DestroyCommandEndsTheWindowAtOnce) {
  win32::HWND handle = window.GetHandle();
  // Posting just queues the command; the window is destroyed when Pump() takes the message.
  win32::PostMessageW(handle, win32::WM_COMMAND, app::WindowWin32::kDestroyCommand, 0);
  Pump();
  EXPECT_FALSE(win32::IsWindow(handle));
  EXPECT_TRUE(window.IsFinished());
  EXPECT_TRUE(window.IsDestroyed());
  // The destructor must not reach the gone window again (sanitizers watch).
}

TEST_F(WindowTest, StopRequestFromOutsideClosesTheWindow) {
  // Pump() stops when there is neither a message nor a close request, so the stop has to show up
  // as one of these for the window to finish.
  win32::RequestStopFromOutside();
  Pump();
  EXPECT_TRUE(window.IsFinished());
  EXPECT_TRUE(window.IsDestroyed());
}

// The fixture's window already holds this title. Handing over counts as success, so Create()
// returns OE_OK without making a window; callers have to ask IsCreated() as well.
TEST_F(WindowTest, SecondWindowWithTheSameTitleHandsOverInProcess) {
  TestWindow second(&input, false, false, true);
  EXPECT_EQ(second.Create({0, 0}, {640, 480}, {640, 480}, true, title), OE_OK);
  EXPECT_FALSE(second.IsCreated());
  EXPECT_EQ(second.GetHandle(), nullptr);
  EXPECT_TRUE(app::Application::Instance()->IsStopRequested());
}

// Connects to the published socket of `title` and sends `bytes`; the
// connection stays open until the returned descriptor is closed.
int SendToRunningCopy(const std::wstring& title, const std::string& bytes) {
  // The path is derived from class name and title together, so both must match those of the window
  // addressed.
  const std::string path = win32::InstancePath(L"ApplicationWindow", title) + ".sock";
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  SDL_strlcpy(address.sun_path, path.c_str(), sizeof(address.sun_path));
  // Also covers a failed socket() call, as connecting on descriptor -1 fails. Callers get -1 and
  // have nothing to close.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would end
  // the test program. The result is ignored because the receiver may cut the connection at any
  // point.
  if (!bytes.empty()) (void)send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  return fd;
}

TEST_F(WindowTest, RunningCopyRequestsAreBoundedAndOnlyKnownLinesAct) {
  // Starts out minimised so that a restore can be seen as an activation; the deactivation count
  // proves the starting state.
  win32::ShowWindow(window.GetHandle(), win32::SW_MINIMIZE);
  Pump();
  ASSERT_EQ(window.deactivations, 1);
  // A silent client and an endless line neither block the pump nor act.
  const int silent = SendToRunningCopy(title, "");
  ASSERT_GE(silent, 0);
  // The bytes begin like "restore" but never end in a newline, so they must not be taken for a
  // request however many arrive.
  const int flood = SendToRunningCopy(title, std::string(4096, 'r'));
  ASSERT_GE(flood, 0);
  // A complete line, but not a known one.
  const int unknown = SendToRunningCopy(title, "format c:\n");
  ASSERT_GE(unknown, 0);
  // Repeated pumps give the window several chances to read the sockets before the count is checked
  // to be still zero.
  for (int i = 0; i < 5; ++i) Pump();
  EXPECT_EQ(window.activations, 0);
  close(unknown);
  close(flood);
  const int restore = SendToRunningCopy(title, "restore\n");
  ASSERT_GE(restore, 0);
  // The line was already sent, so it can still be read after this end is closed.
  close(restore);
  // Stops at the first activation and allows a few pumps for the request to be accepted and read.
  for (int i = 0; i < 5 && window.activations == 0; ++i) Pump();
  EXPECT_EQ(window.activations, 1);
  EXPECT_FALSE(window.IsMinimized());
  // Left open until here, so the restore had to get through while the silent client was still
  // connected.
  close(silent);
}

TEST(RunningCopyLock, ALockLeftByAnEndedCopyIsNoRunningCopy) {
  const std::wstring title = L"stale " + std::to_wstring(getpid());
  const std::string base = win32::InstancePath(L"ApplicationWindow", title);
  ASSERT_FALSE(base.empty());
  const int fd = open((base + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // The file stays behind with no process holding it, as after a copy that ended. Its mere
  // existence must not stop the window from being created.
  close(fd);
  input::InputWin32 input(nullptr, nullptr);
  TestWindow window(&input, false, false, true);
  EXPECT_EQ(window.Create({0, 0}, {320, 200}, {320, 200}, true, title), OE_OK);
  EXPECT_TRUE(window.IsCreated());
}

TEST_F(WindowTest, PresentShowsPixelsScaledToTheWindow) {
  // Twelve pixels of one colour, written as 0xAARRGGBB: red 33, green 66 and blue 99 in
  // hexadecimal.
  std::vector<uint32_t> pixels(4 * 3, 0xFF336699u);
  EXPECT_TRUE(win32::PresentToWindow(window.GetHandle(), pixels.data(), 4, 3, 4));
  SDL_Surface* surface = SDL_GetWindowSurface(win32::WindowToSdl(window.GetHandle()));
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(SDL_LockSurface(surface), 0);
  Uint8 r = 0;
  Uint8 g = 0;
  Uint8 b = 0;
  // The probe at (900, 500) lies far outside the 4 x 3 source, so it has the colour only if the
  // picture was stretched over the window. The pitch is in bytes, hence the byte pointer.
  const auto* row = static_cast<const Uint8*>(surface->pixels) + 500 * surface->pitch;
  const Uint32 pixel = *reinterpret_cast<const Uint32*>(row + 900 * surface->format->BytesPerPixel);
  // Decodes through the surface's own format, so the check does not depend on the channel order
  // SDL picked.
  SDL_GetRGB(pixel, surface->format, &r, &g, &b);
  SDL_UnlockSurface(surface);
  EXPECT_EQ(r, 0x33);
  EXPECT_EQ(g, 0x66);
  EXPECT_EQ(b, 0x99);
  // A pitch of 2 pixels is shorter than the row of 4 and must be refused, as must a null window.
  EXPECT_FALSE(win32::PresentToWindow(window.GetHandle(), pixels.data(), 4, 3, 2));
  EXPECT_FALSE(win32::PresentToWindow(nullptr, pixels.data(), 4, 3, 4));
}

TEST(Monitors, EnumerationGivesThePrimaryDisplayWithItsWorkArea) {
  app::MonitorList monitors;
  ASSERT_TRUE(monitors.Enumerate());
  ASSERT_GE(monitors.Count(), 1u);
  const app::MonitorInfo* first = monitors.At(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->primary);
  EXPECT_GT(first->width, 0);
  EXPECT_GT(first->height, 0);
  EXPECT_LE(first->workWidth, first->width);
  // One past the last index gives null.
  EXPECT_EQ(monitors.At(monitors.Count()), nullptr);
}

TEST(AspectRatio, ReducesByTheGreatestCommonDivisor) {
  struct Case {
    unsigned w, h, a, b;
  };
  // For 1366 x 768 the divisor is 2, giving 683:384. Zero sizes are covered as well: 0 x 768
  // becomes 0:1, and 0 x 0, where the divisor would be 0, becomes 1:1.
  const Case cases[] = {{1024, 768, 4, 3}, {1366, 768, 683, 384}, {1920, 1080, 16, 9}, {1680, 1050, 8, 5},
                        {7, 7, 1, 1},      {0, 768, 0, 1},        {0, 0, 1, 1}};
  for (const Case& c : cases) {
    app::AspectRatio ratio;
    ratio.Set(c.w, c.h);
    EXPECT_EQ(ratio.Width(), c.a) << c.w << " x " << c.h;
    EXPECT_EQ(ratio.Height(), c.b) << c.w << " x " << c.h;
  }
}

} // namespace
