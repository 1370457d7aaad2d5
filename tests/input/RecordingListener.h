/*
 * Turns input callbacks into a text log and window points into design points, so a test can feed
 * raw events in and compare what comes out. The listener appends a line for mouse, key and
 * character events, in the order of the calls, while touch events leave no trace. The converter is
 * independent of it, and its public numbers can be changed by a test before it sends events.
 */
#pragma once
// Listener and converter shared by the input and window tests: every event
// becomes one line ("down 1 12.5 20"), so sequences compare as text.
#include "Ostrane/Core/Input/CoordConverter.h"
#include "Ostrane/Core/Input/InputListener.h"

#include <cstdio>
#include <string>
#include <vector>

namespace testing_input {

class RecordingListener : public input::InputListener {
 public:
  // Grows until a test clears it; the listener itself does not empty it.
  std::vector<std::string> events;
  // Returned by OnKeyDown, to see that a failing listener stops the key.
  OEResultEnum keyDownResult = OE_OK;

  OEResultEnum OnMouseDown(const input::Point2& p, int button) override { return Add("down", p, button); }
  OEResultEnum OnMouseUp(const input::Point2& p, int button) override { return Add("up", p, button); }
  OEResultEnum OnMouseDoubleClick(const input::Point2& p, int button) override { return Add("double", p, button); }
  OEResultEnum OnMouseMove(const input::Point2& p) override { return Add("move", p); }
  OEResultEnum OnMouseDrag(const input::Point2& p) override { return Add("drag", p); }
  OEResultEnum OnMouseWheel(const input::Point2& p, int value) override { return Add("wheel", p, value); }
  OEResultEnum OnMouseLeave(const input::Point2& p) override { return Add("leave", p); }
  OEResultEnum OnKeyDown(int code) override {
    // The line is added before the result is returned, so a key that the listener fails still
    // shows in the log.
    events.push_back("key " + std::to_string(code));
    return keyDownResult;
  }
  OEResultEnum OnKeyUp(int code) override {
    events.push_back("keyup " + std::to_string(code));
    return OE_OK;
  }
  OEResultEnum OnChar(wchar_t c) override {
    // Characters are logged as numbers, so a control character such as Enter reads "char 13".
    events.push_back("char " + std::to_string(static_cast<int>(c)));
    return OE_OK;
  }
  OEResultEnum OnTouchBegin(input::Touch* const*, int) override { return OE_OK; }
  OEResultEnum OnTouchMove(input::Touch* const*, int) override { return OE_OK; }
  OEResultEnum OnTouchEnd(input::Touch* const*, int) override { return OE_OK; }
  OEResultEnum OnTouchCancel(input::Touch* const*, int) override { return OE_OK; }

 private:
  // A negative extra means there is none and leaves the number out of the line. The %g format
  // drops trailing zeros, so the point (5, 12.5) reads "5 12.5".
  OEResultEnum Add(const char* what, const input::Point2& p, int extra = -1) {
    char line[96];
    if (extra >= 0) {
      std::snprintf(line, sizeof(line), "%s %d %g %g", what, extra, p.x, p.y);
    } else {
      std::snprintf(line, sizeof(line), "%s %g %g", what, p.x, p.y);
    }
    events.push_back(line);
    return OE_OK;
  }
};

// Design point = (window point + offset) * scale, as the game's converter.
class ScalingConverter : public input::CoordConverter {
 public:
  // With these defaults the window point (181, 20) becomes ((181 - 171) * 0.5, 20 * 0.5) = (5,
  // 10).
  float offsetX = -171.0f;
  float offsetY = 0.0f;
  float scale = 0.5f;

  input::Point2& ConvertPoint(input::Point2& out, const input::Point2& p) override {
    // Each coordinate depends only on its own input, so out and p may be the same object.
    out.x = (offsetX + p.x) * scale;
    out.y = (offsetY + p.y) * scale;
    return out;
  }
  input::Point2& RotatePoint(input::Point2& out, const input::Point2& p, int) override {
    out = p;
    return out;
  }
};

} // namespace testing_input
