#pragma once
// Mouse events delivered through a layer tree: the event records, the
// record of one listener call and the listener interface.
#include "Ostrane/Core/Base/Delegate.h"
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Base/SharedHandle.h"

#include <cstdint>

namespace layer {

class Layer;
class HitTestListener;

// Buttons: 1 left, 3 right.
struct OnMouseDown {
  int32_t button = 1;
};
struct OnMouseUp {
  int32_t button = 1;
};
struct OnMouseMove {};
struct OnMouseDrag {};
struct OnMouseWheel {
  uint16_t delta = 0;
};

// What a listener's state means to the walk.
enum HitTestStateValue : int32_t {
  HitConsumed = 0,
  // Let the walk go on with the layers below the hit one.
  HitContinue = 1,
  // Unwind to the listener's layer and test that layer itself; for a hit of
  // the listener's own layer the event ends unconsumed.
  HitStopAtListener = 2,
};

struct HitTestParam {
  Layer* hitLayer = nullptr;
  math::Point3 hitPoint;
  Layer* listenerLayer = nullptr;
  // In listenerLayer's space.
  math::Point3 point;
  HitTestListener* listener = nullptr;
  int32_t state = HitContinue;
  bool bubbled = false;
  bool consumedBelow = false;
};

// The call being delivered; listeners read it and may change its state.
struct HitTestCurrent {
  Layer* hitLayer = nullptr;
  Layer* listenerLayer = nullptr;
  math::Point3 point;
  int32_t state = 0;
  bool consumedBelow = false;
};

// Bits of bubbleMask.
enum BubbleBits : int32_t {
  BubbleDown = 0x1,
  BubbleUp = 0x2,
  BubbleDoubleClick = 0x4,
  BubbleMove = 0x8,
  BubbleDrag = 0x10,
  BubbleWheel = 0x20,
};

// Points are in the listener layer's space. A non-zero result stops the
// walk and is passed up unchanged.
class HitTestListener {
 public:
  virtual ~HitTestListener() = default;

  virtual OEResultEnum OnMouseDown(const math::Point3& point, int32_t button) { return OE_OK; }
  virtual OEResultEnum OnMouseUp(const math::Point3& point, int32_t button) { return OE_OK; }
  virtual OEResultEnum OnMouseDoubleClick(const math::Point3& point, int32_t button) { return OE_OK; }
  virtual OEResultEnum OnMouseMove(const math::Point3& point) { return OE_OK; }
  virtual OEResultEnum OnMouseDrag(const math::Point3& point) { return OE_OK; }
  virtual OEResultEnum OnMouseWheel(const math::Point3& point, int32_t delta) { return OE_OK; }
  virtual OEResultEnum OnBubbledMouseDown(const math::Point3& point, int32_t button) { return OE_OK; }
  virtual OEResultEnum OnBubbledMouseUp(const math::Point3& point, int32_t button) { return OE_OK; }
  virtual OEResultEnum OnBubbledMouseDoubleClick(const math::Point3& point, int32_t button) { return OE_OK; }
  virtual OEResultEnum OnBubbledMouseMove(const math::Point3& point) { return OE_OK; }
  virtual OEResultEnum OnBubbledMouseDrag(const math::Point3& point) { return OE_OK; }
  virtual OEResultEnum OnBubbledMouseWheel(const math::Point3& point, int32_t delta) { return OE_OK; }

  // Called by the walk's delegates: the current record is filled, the
  // direct or bubbled operation runs, and its state goes back into param.
  OEResultEnum DeliverDown(HitTestParam& param, int32_t button);
  OEResultEnum DeliverUp(HitTestParam& param, int32_t button);
  OEResultEnum DeliverMove(HitTestParam& param);
  OEResultEnum DeliverDrag(HitTestParam& param);
  OEResultEnum DeliverWheel(HitTestParam& param, uint16_t delta);

  HitTestCurrent current;
  int32_t bubbleMask = 0;

 private:
  void Begin(const HitTestParam& param);
  OEResultEnum End(HitTestParam& param, OEResultEnum result);
};

// One walk's shared record.
template <class Event>
struct HitTestState {
  const Event* event = nullptr;
  base::SharedHandle<base::Delegate2<HitTestParam*, const Event*, OEResultEnum>>* delegate = nullptr;
  int32_t state = HitContinue;
  const math::Point3* hitPoint = nullptr;
  Layer* hitLayer = nullptr;
  Layer* capturer = nullptr;
};

// One layer on the walk's current path.
struct HitTestLevel {
  const math::Point3* point = nullptr;
  Layer* layer = nullptr;
  HitTestListener* listener = nullptr;
  const HitTestLevel* enclosing = nullptr;
};

} // namespace layer
