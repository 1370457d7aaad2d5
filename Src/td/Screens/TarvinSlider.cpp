/*
 * Keeps a slider's value, thumb, filled bar and glint in step. init builds the layers and derives
 * the track, the range of x the thumb may take; valueAt and xAt convert between track and value,
 * and setThumbX moves the visible parts together. A press starts a glide or a drag, captured mouse
 * events steer it, and update runs the glide and the squeeze. A nonzero `glideTime` means a glide
 * is running, and it decides whether the mouse handlers or update report the value.
 */
#include "Screens/TarvinSlider.h"

#include "Screens/SkinBlend.h"

#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "Ostrane/Gui/LayerContent.h"
#include "Ostrane/Gui/ParticlesLayer.h"

#include <algorithm>
#include <cmath>

OEResultEnum SliderLayer::draw(render::Graphics* graphics) {
  render::Image* image = GetImage();
  if (!image || !graphics || sourceWidth <= 0.0f) return OE_OK;
  return DrawWithLayerState(graphics, IsAdditive() ? render::BlendAdditive : render::BlendAlpha, [&] {
    // The cut keeps the left edge fixed, so changing `sourceWidth` fills or empties the bar from
    // the right.
    graphics->DrawImage(image, math::RectF(sourceX, sourceY, sourceWidth, sourceHeight));
    return OE_OK;
  });
}

TarvinSlider::TarvinSlider() : widget::WidgetHitTestListener(this) {
  SetStates(states, 2);
  SetLayer(this, false, false);
  SetListener(static_cast<widget::WidgetListener*>(this), false);
}

TarvinSlider::~TarvinSlider() { ReleaseStates(); }

OEResultEnum TarvinSlider::init(file::ImageContainer* source, const std::wstring& barName,
                                const std::wstring& thumbName, const std::wstring&) {
  OE_RETURN_IF_FAILED(
      gui::GameControlHelper::Init(source, this, static_cast<widget::WidgetHitTestListener*>(this), this));
  float barWidth = 0.0f;
  if (!barName.empty()) {
    layer::ImageLayer* loaded = nullptr;
    OE_RETURN_IF_FAILED(AddStateImage(0, barName, &loaded));
    // The loaded picture moves into the bar layer, which draws it cut.
    render::Image* image = loaded->GetImage();
    // The old layer gives up the picture before it is deleted below, as the bar goes on using it.
    loaded->SetImage(image, false);
    bar = new SliderLayer();
    bar->SetImage(image, true);
    bar->SetPosition(loaded->GetPosition());
    // With the same listener, presses on the new bar still reach OnMouseDown.
    bar->SetHitTestListener(loaded->GetHitTestListener());
    barWidth = image ? static_cast<float>(image->Width()) : 0.0f;
    bar->sourceWidth = barWidth;
    bar->sourceHeight = image ? static_cast<float>(image->Height()) : 0.0f;
    delete loaded;
    // The slot must name the new layer before AttachStates uses it, since the loaded one is gone.
    states[0] = bar;
  }
  float thumbWidth = 0.0f;
  if (!thumbName.empty()) {
    OE_RETURN_IF_FAILED(AddStateImage(1, thumbName, &thumb));
    const math::Point3 corner = thumb->GetPosition();
    const render::Image* image = thumb->GetImage();
    const int32_t w = image ? image->Width() : 0;
    const int32_t h = image ? image->Height() : 0;
    thumbWidth = static_cast<float>(w);
    thumbHolder = new layer::ImageLayer();
    // The holder sits near the thumb's centre, so scaling it squeezes the thumb about its middle
    // and not its corner. The two offsets cancel out: with corner x 100 and width 40 the holder is
    // at 118 and the thumb at -18 within it, which leaves the left edge at 100.
    thumbHolder->SetPosition(corner.x + w * 0.5f - 2.0f, corner.y + h * 0.5f);
    thumb->SetPosition(2.0f - w * 0.5f, -h * 0.5f);
    states[1] = thumbHolder;
    // The builder keeps the thumb for deletion; the holder is a state.
    OE_RETURN_IF_FAILED(AddLayer(thumb, gui::HitModeKeep, thumbHolder));
  }
  OE_RETURN_IF_FAILED(AttachStates());
  halfThumb = static_cast<float>(static_cast<int32_t>(thumbWidth) / 2);
  trackStart = (bar ? bar->GetPosition().x : 0.0f) + halfThumb;
  // The track holds thumb centres, so the thumb stays within the bar. A bar at 10, 200 wide, with
  // a thumb 40 wide gives a track from 30 to 188.
  trackEnd = trackStart + barWidth - thumbWidth - 2.0f;
  // A bar shorter than the thumb leaves a track of no length; clampToTrack needs the end not to
  // lie before the start.
  if (trackEnd < trackStart) trackEnd = trackStart;

  // Without the emitter the slider still works, only with no glint.
  if (render::ParticleEmitter* emitter = render::ParticleSystem::Instance()->CreateEmitter("blik_1")) {
    emitter->SetLoopMode(1);
    glint = emitter;
    glintLayer = new layer::ParticlesLayer(emitter, true);
    if (const OEResultEnum result = AddLayer(glintLayer, gui::HitModeNone)) {
      delete glintLayer;
      glintLayer = nullptr;
      // Cleared along with its layer, so that update and setThumbX leave it alone.
      glint = nullptr;
      return result;
    }
  }
  // Comes last, because placing the thumb for a value needs the track and the layers made above.
  return SetValueSilently(GetValue(), true);
}

float TarvinSlider::thumbX() const { return thumbHolder ? thumbHolder->GetPosition().x : trackStart; }

float TarvinSlider::clampToTrack(float x) const { return std::clamp(x, trackStart, trackEnd); }

float TarvinSlider::valueAt(float x) const {
  const float length = trackEnd - trackStart;
  if (!(length > 0.0f)) return GetMinimum();
  // On a track from 30 to 188 with values 0 to 1, x 109 gives 79 / 158 = 0.5.
  return GetMinimum() + (GetMaximum() - GetMinimum()) * (x - trackStart) / length;
}

float TarvinSlider::xAt(float value) const {
  const float range = GetMaximum() - GetMinimum();
  // An empty value range puts the thumb at the track's start instead of dividing by zero.
  const float t = range == 0.0f ? 0.0f : (value - GetMinimum()) / range;
  return trackStart + (trackEnd - trackStart) * t;
}

// Moves only what is seen; the callers report the value themselves.
void TarvinSlider::setThumbX(float x) {
  if (thumbHolder) {
    const math::Point3 at = thumbHolder->GetPosition();
    thumbHolder->SetPosition(x, at.y, at.z);
  }
  // The bar is cut at the thumb's place: a thumb at 109 on a bar at 10 shows 99 pixels.
  if (bar) bar->sourceWidth = std::max(0.0f, x - bar->GetPosition().x);
  if (glint) glint->SetPosition(math::Point2(x, 0.0f), 0);
}

OEResultEnum TarvinSlider::OnValueChanged() {
  setThumbX(xAt(GetValue()));
  return OE_OK;
}

math::Point3 TarvinSlider::toSlider(const layer::Layer* from, const math::Point3& point) const {
  math::Point3 p = point;
  // Climbs from the layer to the slider, applying each layer's scale and then its position. In a
  // thumb at -18 whose holder is at 118, x 25 becomes 7 and then 125. The slider's own place is
  // left out.
  for (const layer::Layer* l = from; l && l != static_cast<const layer::Layer*>(this); l = l->GetParent()) {
    const math::Point3& scale = l->GetScale();
    const math::Point3& at = l->GetPosition();
    p = math::Point3(at.x + p.x * scale.x, at.y + p.y * scale.y, 0.0f);
  }
  return p;
}

OEResultEnum TarvinSlider::OnMouseDown(const math::Point3& point, int32_t button) {
  if (!IsDisabled()) {
    const math::Point3 p = toSlider(current.listenerLayer, point);
    if (bar && current.listenerLayer == bar) {
      dragging = true;
      glideStart = thumbX();
      glideTarget = clampToTrack(p.x);
      // A distance of 100 pixels takes 0.5 s. A press right where the thumb stands gives 0, which
      // means no glide, just a drag.
      glideTime = std::fabs(glideTarget - glideStart) / kGlideSpeed;
      glideElapsed = 0.0f;
      grabOffset = 0.0f;
    } else if (thumb && current.listenerLayer == thumb) {
      dragging = true;
      glideTime = 0.0f;
      glideElapsed = 0.0f;
      // Remembers where the thumb was gripped, so it does not jump to centre on the pointer:
      // gripped 5 pixels to the right, it stays 5 behind.
      grabOffset = p.x - thumbX();
    }
  }
  return widget::WidgetHitTestListener::OnMouseDown(point, button);
}

void TarvinSlider::FillCaptureInfo(const math::Point3& point, widget::CaptureInfo& capture) {
  capture.Set(this, this, point, false);
}

OEResultEnum TarvinSlider::OnCapturedMouseDrag(const widget::CaptureInfo& capture, const math::Point3& point) {
  OE_RETURN_IF_FAILED(widget::WidgetListener::OnCapturedMouseDrag(capture, point));
  if (!dragging) return OE_OK;
  const float x = clampToTrack(point.x - grabOffset);
  // During a glide only the target follows the pointer; the duration stays, so the glide still
  // ends on time.
  if (glideTime != 0.0f) {
    glideTarget = x;
    return OE_OK;
  }
  setThumbX(x);
  return SetValueDragging(valueAt(x), false);
}

OEResultEnum TarvinSlider::OnCapturedMouseUp(const widget::CaptureInfo& capture, const math::Point3& point,
                                             int32_t button) {
  const OEResultEnum released = widget::WidgetListener::OnCapturedMouseUp(capture, point, button);
  const bool wasDragging = dragging;
  // Cleared before the result is checked, so a failed release cannot leave the slider dragging.
  dragging = false;
  OE_RETURN_IF_FAILED(released);
  // A glide still running goes on after the release, and update sets the final value when it ends.
  if (!wasDragging || glideTime != 0.0f) return OE_OK;
  const float x = clampToTrack(point.x - grabOffset);
  setThumbX(x);
  return SetValue(valueAt(x), false);
}

OEResultEnum TarvinSlider::update(float dt) {
  if (glint) {
    glint->Update(dt);
    const bool active = IsHovered() || IsCaptured() || glideTime != 0.0f;
    // The emitter is told only of changes, not restarted each frame.
    if (active != glintActive) {
      glintActive = active;
      glint->SetState(active ? render::ParticlePlaying : render::ParticleInterrupted);
    }
  }
  // The squeeze waits until a glide has ended, then takes 0.1 s to reach a scale of 0.95.
  pressBlend = skin::approach(pressBlend, dragging && glideTime == 0.0f ? 1.0f : 0.0f, 10.0f * dt);
  if (thumbHolder) thumbHolder->SetScale(1.0f - pressBlend * 0.05f, 1.0f - pressBlend * 0.05f);
  if (glideTime == 0.0f) return OE_OK;
  glideElapsed = skin::approach(glideElapsed, glideTime, dt);
  if (glideElapsed >= glideTime) {
    glideTime = 0.0f;
    glideElapsed = 0.0f;
    setThumbX(glideTarget);
    // Still held, the value only counts as changing and the release will set it; already released,
    // it is set here.
    return dragging ? SetValueDragging(valueAt(glideTarget), false) : SetValue(valueAt(glideTarget), false);
  }
  // Eased at both ends, with half the distance covered at half the time. The division is sound
  // because a zero `glideTime` has returned above.
  const float x = glideStart + (glideTarget - glideStart) * skin::easeInOut(glideElapsed / glideTime);
  setThumbX(x);
  return SetValueDragging(valueAt(x), false);
}
