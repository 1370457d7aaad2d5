#pragma once
// Receiver of mouse, key and character events in design coordinates.
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Base/Result.h"

namespace input {

// Positions are design coordinates (window pixels before conversion).
using math::Point2;

// One touch of a touch event; only its position is read.
struct Touch {
  int id = 0;
  float x = 0.0f;
  float y = 0.0f;
};

// Buttons are 1 (left) and 3 (right). Key codes are the engine's: printable
// keys by their lower-case character, keypad 256-271, arrows 273-276, F1-F15
// 282-296, modifiers 303-312 (see InputWin32 for the whole table). A
// non-zero result stops the operation that made the call and is passed up.
class InputListener {
 public:
  virtual ~InputListener() = default;

  virtual OEResultEnum OnMouseDown(const Point2& position, int button) = 0;
  virtual OEResultEnum OnMouseUp(const Point2& position, int button) = 0;
  virtual OEResultEnum OnMouseDoubleClick(const Point2& position, int button) = 0;
  // The pointer moved with no button held.
  virtual OEResultEnum OnMouseMove(const Point2& position) = 0;
  // The pointer moved with a button held.
  virtual OEResultEnum OnMouseDrag(const Point2& position) = 0;
  // `value` is the window's: an unsigned 16-bit number read as a signed
  // delta, 120 per notch.
  virtual OEResultEnum OnMouseWheel(const Point2& position, int value) = 0;
  // The pointer left the client area.
  virtual OEResultEnum OnMouseLeave(const Point2& position) = 0;
  virtual OEResultEnum OnKeyDown(int keyCode) = 0;
  virtual OEResultEnum OnKeyUp(int keyCode) = 0;
  // One UTF-16 unit.
  virtual OEResultEnum OnChar(wchar_t character) = 0;
  virtual OEResultEnum OnTouchBegin(Touch* const* touches, int count) = 0;
  virtual OEResultEnum OnTouchMove(Touch* const* touches, int count) = 0;
  virtual OEResultEnum OnTouchEnd(Touch* const* touches, int count) = 0;
  virtual OEResultEnum OnTouchCancel(Touch* const* touches, int count) = 0;
};

} // namespace input
