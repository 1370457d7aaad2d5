/*
 * Carries a mouse event down a layer tree to the listeners under the point. Handle refreshes the
 * cached boxes and starts Walk, which recurses through the children front to back and, on a hit,
 * has Dispatch call the nearest listener and then the enclosing ones that want bubbled calls. The
 * levels form a linked list on the stack, while one HitTestState travels with the walk and tells
 * its frames to go on, stop or unwind. The traits structs bind an event type to its delivery,
 * recursion step and bubble bit.
 */
#include "Ostrane/Gui/HitTest.h"

#include "Ostrane/Gui/Layer.h"

#include <algorithm>

namespace layer {

void HitTestListener::Begin(const HitTestParam& param) {
  current.hitLayer = param.hitLayer;
  current.listenerLayer = param.listenerLayer;
  current.point = param.point;
  current.state = param.state;
  current.consumedBelow = param.consumedBelow;
}

// On failure param.state stays as it was, so a change the listener made to current.state counts
// only together with OE_OK.
OEResultEnum HitTestListener::End(HitTestParam& param, OEResultEnum result) {
  if (result != OE_OK) return result;
  param.state = current.state;
  return OE_OK;
}

// The listener operation is an argument of End, so it has finished before End reads current.state;
// that order lets the listener's change reach the walk. The other Deliver methods work the same
// way.
OEResultEnum HitTestListener::DeliverDown(HitTestParam& param, int32_t button) {
  Begin(param);
  return End(param, param.bubbled ? OnBubbledMouseDown(param.point, button) : OnMouseDown(param.point, button));
}

OEResultEnum HitTestListener::DeliverUp(HitTestParam& param, int32_t button) {
  Begin(param);
  return End(param, param.bubbled ? OnBubbledMouseUp(param.point, button) : OnMouseUp(param.point, button));
}

OEResultEnum HitTestListener::DeliverMove(HitTestParam& param) {
  Begin(param);
  return End(param, param.bubbled ? OnBubbledMouseMove(param.point) : OnMouseMove(param.point));
}

OEResultEnum HitTestListener::DeliverDrag(HitTestParam& param) {
  Begin(param);
  return End(param, param.bubbled ? OnBubbledMouseDrag(param.point) : OnMouseDrag(param.point));
}

OEResultEnum HitTestListener::DeliverWheel(HitTestParam& param, uint16_t delta) {
  Begin(param);
  const int32_t value = static_cast<int32_t>(delta);
  return End(param, param.bubbled ? OnBubbledMouseWheel(param.point, value) : OnMouseWheel(param.point, value));
}

namespace {

// The five walks differ only in the record, the delivery and the bubble bit.
template <class E, int32_t Bit>
struct TraitsBase {
  using Event = E;
  using DelegateType = base::Delegate2<HitTestParam*, const E*, OEResultEnum>;
  static constexpr int32_t kBubbleBit = Bit;
};

struct DownTraits : TraitsBase<OnMouseDown, BubbleDown> {
  static OEResultEnum Deliver(HitTestParam* p, const OnMouseDown* e) { return p->listener->DeliverDown(*p, e->button); }
  static OEResultEnum Walk(Layer* l, const HitTestLevel& parent, HitTestState<Event>& s) { return l->HitTestDown(parent, s); }
};
struct UpTraits : TraitsBase<OnMouseUp, BubbleUp> {
  static OEResultEnum Deliver(HitTestParam* p, const OnMouseUp* e) { return p->listener->DeliverUp(*p, e->button); }
  static OEResultEnum Walk(Layer* l, const HitTestLevel& parent, HitTestState<Event>& s) { return l->HitTestUp(parent, s); }
};
struct MoveTraits : TraitsBase<OnMouseMove, BubbleMove> {
  static OEResultEnum Deliver(HitTestParam* p, const OnMouseMove*) { return p->listener->DeliverMove(*p); }
  static OEResultEnum Walk(Layer* l, const HitTestLevel& parent, HitTestState<Event>& s) { return l->HitTestMove(parent, s); }
};
struct DragTraits : TraitsBase<OnMouseDrag, BubbleDrag> {
  static OEResultEnum Deliver(HitTestParam* p, const OnMouseDrag*) { return p->listener->DeliverDrag(*p); }
  static OEResultEnum Walk(Layer* l, const HitTestLevel& parent, HitTestState<Event>& s) { return l->HitTestDrag(parent, s); }
};
struct WheelTraits : TraitsBase<OnMouseWheel, BubbleWheel> {
  static OEResultEnum Deliver(HitTestParam* p, const OnMouseWheel* e) { return p->listener->DeliverWheel(*p, e->delta); }
  static OEResultEnum Walk(Layer* l, const HitTestLevel& parent, HitTestState<Event>& s) { return l->HitTestWheel(parent, s); }
};

// Created on first use, kept until exit.
template <class Traits>
base::SharedHandle<typename Traits::DelegateType>& EventDelegate() {
  static base::SharedHandle<typename Traits::DelegateType> handle(
      new base::StaticDelegate2<HitTestParam*, const typename Traits::Event*, OEResultEnum>(&Traits::Deliver));
  return handle;
}

// Only x and y are tested: mouse points come in at z 0 while layers may
// stand at any depth (layer animation writes z), so a depth test would make
// every layer off z 0 unreachable.
bool InBox(const math::Box3& b, const math::Point3& p) {
  // The upper edges are outside: with boxes 0..10 and 10..20 side by side, x = 10 hits only the
  // second. A box with min above max holds no point.
  return b.min.x <= p.x && p.x < b.max.x && b.min.y <= p.y && p.y < b.max.y;
}

} // namespace

template <class Traits>
OEResultEnum Layer::Handle(const math::Point3& point, const typename Traits::Event& event, bool* consumed) {
  auto& delegate = EventDelegate<Traits>();
  if (!delegate) return OE_OK;
  UpdateBounds();
  HitTestState<typename Traits::Event> state;
  state.event = &event;
  state.delegate = &delegate;
  // Takes the place of a parent for the root: it supplies the point in parent space and has no
  // listener, so the root's enclosing pointer ends up null.
  HitTestLevel sentinel;
  sentinel.point = &point;
  sentinel.layer = this;
  OE_RETURN_IF_FAILED(Traits::Walk(this, sentinel, state));
  if (consumed) *consumed = state.state == HitConsumed;
  return OE_OK;
}

template <class Traits>
OEResultEnum Layer::Walk(const HitTestLevel& parent, HitTestState<typename Traits::Event>& state) {
  if (!mVisible || !mHitEnabled) return OE_OK;
  // The outer box is in the parent's space and covers the children too, so a miss here drops the
  // whole subtree.
  if (!InBox(mOuterBounds, *parent.point)) return OE_OK;
  math::Point3 local;
  HitTestLevel level;
  level.point = &local;
  level.layer = this;
  level.listener = mHitTestListener;
  // Links to the nearest ancestor with a listener and skips the others: for A with a listener, B
  // without one and C below B, C's enclosing level is A's.
  level.enclosing = parent.listener ? &parent : parent.enclosing;
  if (!IsTilted()) {
    local = ToLocal(*parent.point);
    // Derived layers can override the range, so its end is cut to the real list size. Counting
    // down visits the top-most child first, the reverse of the draw order: the range [0, 3) gives
    // 2, 1, 0.
    const size_t begin = HitChildrenBegin();
    size_t i = std::min(HitChildrenEnd(), mChildren.size());
    while (i > begin) {
      --i;
      OE_RETURN_IF_FAILED(Traits::Walk(mChildren[i], level, state));
      if (state.state == HitStopAtListener) {
        // The request belongs to the layer whose listener made it. Frames in between return at
        // once; the capturer's own frame clears the request, skips its remaining children and goes
        // on to test itself.
        if (state.capturer != this) return OE_OK;
        state.state = HitContinue;
        state.capturer = nullptr;
        break;
      }
      if (state.state == HitConsumed) return OE_OK;
      // A listener below may have changed the list; never read past its end.
      if (i > mChildren.size()) i = mChildren.size();
    }
    if (state.state == HitStopAtListener) state.state = HitContinue;
  }
  // Without a listener here or further up nobody could receive the hit, so the layer lets the
  // event through to what lies below.
  if (!mHitTestListener && !level.enclosing) return OE_OK;
  if (!mHasOwnBounds || !InBox(mOwnBounds, local) || !HitTest(local)) return OE_OK;
  // Consumed is the default answer: a listener that leaves the state alone ends the walk, and one
  // that wants lower layers tried has to set HitContinue.
  state.state = HitConsumed;
  state.hitPoint = &local;
  state.hitLayer = this;
  state.capturer = nullptr;
  const HitTestLevel& target = mHitTestListener ? level : *level.enclosing;
  return target.layer->Dispatch<Traits>(target, false, false, state);
}

template <class Traits>
OEResultEnum Layer::Dispatch(const HitTestLevel& level, bool bubbled, bool consumedBelow,
                             HitTestState<typename Traits::Event>& state) {
  HitTestParam param;
  param.hitLayer = state.hitLayer;
  if (state.hitPoint) param.hitPoint = *state.hitPoint;
  param.listenerLayer = level.layer;
  param.point = *level.point;
  param.listener = level.listener;
  param.state = state.state;
  param.bubbled = bubbled;
  param.consumedBelow = consumedBelow;
  auto& delegate = *state.delegate;
  if (delegate && param.listener) OE_RETURN_IF_FAILED(delegate->Invoke(&param, state.event));
  state.state = param.state;
  // Recording the listener's layer, not the hit layer, lets Walk find the frame to unwind to. When
  // both are the same, that frame is already past its child loop, so no ancestor matches and the
  // event ends unconsumed.
  if (state.state == HitStopAtListener) state.capturer = level.layer;
  if (bubbled) return OE_OK;
  // Bubbled calls go once to each enclosing listener that asked for them and
  // never bubble further, so no listener hears one event twice this way.
  bool below = consumedBelow || state.state == HitConsumed;
  // The chain starts beyond the level just called. With a mask of 0x9 a listener gets bubbled
  // downs and moves but no wheel (0x20).
  for (const HitTestLevel* outer = level.enclosing; outer; outer = outer->enclosing) {
    if (!outer->listener || !(outer->listener->bubbleMask & Traits::kBubbleBit)) continue;
    HitTestParam up = param;
    up.listenerLayer = outer->layer;
    up.point = *outer->point;
    up.listener = outer->listener;
    // Each bubbled call starts from the direct listener's state, and its answer stays in this
    // copy: it can raise consumedBelow for listeners further out but does not change the walk.
    up.state = state.state;
    up.bubbled = true;
    up.consumedBelow = below;
    if (delegate) delegate->Invoke(&up, state.event);
    if (up.state == HitConsumed) below = true;
  }
  return OE_OK;
}

// The templates are defined in this source only; these wrappers instantiate them, so other sources
// can call them without the definitions.
OEResultEnum Layer::HandleMouseDown(const math::Point3& p, const OnMouseDown& e, bool* c) { return Handle<DownTraits>(p, e, c); }
OEResultEnum Layer::HandleMouseUp(const math::Point3& p, const OnMouseUp& e, bool* c) { return Handle<UpTraits>(p, e, c); }
OEResultEnum Layer::HandleMouseMove(const math::Point3& p, const OnMouseMove& e, bool* c) { return Handle<MoveTraits>(p, e, c); }
OEResultEnum Layer::HandleMouseDrag(const math::Point3& p, const OnMouseDrag& e, bool* c) { return Handle<DragTraits>(p, e, c); }
OEResultEnum Layer::HandleMouseWheel(const math::Point3& p, const OnMouseWheel& e, bool* c) { return Handle<WheelTraits>(p, e, c); }

OEResultEnum Layer::HitTestDown(const HitTestLevel& l, HitTestState<OnMouseDown>& s) { return Walk<DownTraits>(l, s); }
OEResultEnum Layer::HitTestUp(const HitTestLevel& l, HitTestState<OnMouseUp>& s) { return Walk<UpTraits>(l, s); }
OEResultEnum Layer::HitTestMove(const HitTestLevel& l, HitTestState<OnMouseMove>& s) { return Walk<MoveTraits>(l, s); }
OEResultEnum Layer::HitTestDrag(const HitTestLevel& l, HitTestState<OnMouseDrag>& s) { return Walk<DragTraits>(l, s); }
OEResultEnum Layer::HitTestWheel(const HitTestLevel& l, HitTestState<OnMouseWheel>& s) { return Walk<WheelTraits>(l, s); }

OEResultEnum Layer::DispatchDown(const HitTestLevel& l, bool b, bool c, HitTestState<OnMouseDown>& s) { return Dispatch<DownTraits>(l, b, c, s); }
OEResultEnum Layer::DispatchUp(const HitTestLevel& l, bool b, bool c, HitTestState<OnMouseUp>& s) { return Dispatch<UpTraits>(l, b, c, s); }
OEResultEnum Layer::DispatchMove(const HitTestLevel& l, bool b, bool c, HitTestState<OnMouseMove>& s) { return Dispatch<MoveTraits>(l, b, c, s); }
OEResultEnum Layer::DispatchDrag(const HitTestLevel& l, bool b, bool c, HitTestState<OnMouseDrag>& s) { return Dispatch<DragTraits>(l, b, c, s); }
OEResultEnum Layer::DispatchWheel(const HitTestLevel& l, bool b, bool c, HitTestState<OnMouseWheel>& s) { return Dispatch<WheelTraits>(l, b, c, s); }

} // namespace layer
