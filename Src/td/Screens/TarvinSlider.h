#pragma once
// A volume slider skinned from a layered picture: a bar that shows filled up
// to the thumb, a thumb that squeezes while held and a glint that plays
// while the slider is in use. A press on the bar glides the thumb there; a
// press on the thumb drags it. The listener hears "changing" during a glide
// or drag and "set" once it ends.
#include "Ostrane/Gui/GameControl.h"
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/Slider.h"
#include "Ostrane/Gui/WidgetHitTestListener.h"
#include "Ostrane/Gui/WidgetListener.h"

#include <string>

namespace file {
class ImageContainer;
}
namespace layer {
class ParticlesLayer;
}
namespace render {
class ParticleEmitter;
}

// The bar's picture cut to its filled part.
class SliderLayer : public layer::ImageLayer {
 public:
  OEResultEnum DrawContent(render::Graphics* graphics) override { return draw(graphics); }
  OEResultEnum draw(render::Graphics* graphics);

  float sourceX = 0.0f, sourceY = 0.0f, sourceWidth = 0.0f, sourceHeight = 0.0f;
};

class TarvinSlider : public gui::GameControl,
                     public widget::Slider,
                     public widget::WidgetListener,
                     public widget::WidgetHitTestListener {
 public:
  static constexpr float kGlideSpeed = 200.0f; // pixels per second

  TarvinSlider();
  ~TarvinSlider() override;

  // The frame name is not used. A missing bar or thumb name leaves that
  // part out.
  OEResultEnum init(file::ImageContainer* source, const std::wstring& barName, const std::wstring& thumbName,
                    const std::wstring& frameName);

  OEResultEnum OnValueChanged() override;
  OEResultEnum OnUpdate(float dt) override { return update(dt); }
  OEResultEnum update(float dt);
  OEResultEnum OnCapturedMouseUp(const widget::CaptureInfo& capture, const math::Point3& point,
                                 int32_t button) override;
  OEResultEnum OnCapturedMouseDrag(const widget::CaptureInfo& capture, const math::Point3& point) override;
  // A press on the bar or the thumb (the layers this slider listens to).
  OEResultEnum OnMouseDown(const math::Point3& point, int32_t button) override;
  // Captured points arrive in the slider's own space.
  void FillCaptureInfo(const math::Point3& point, widget::CaptureInfo& capture) override;

  void setThumbX(float x);
  // The value at a thumb position and back; a track of no length maps
  // everything to the minimum.
  float valueAt(float x) const;
  float xAt(float value) const;

  float thumbX() const;
  float trackBegin() const { return trackStart; }
  float trackFinish() const { return trackEnd; }
  bool isDragging() const { return dragging; }
  bool isGliding() const { return glideTime != 0.0f; }
  bool isGlinting() const { return glintActive; }
  SliderLayer* barLayer() const { return bar; }
  layer::ImageLayer* thumbLayer() const { return thumb; }

  using Widget::OnMouseDrag;
  using Widget::OnMouseMove;
  using Widget::OnMouseUp;
  using Widget::OnMouseWheel;
  using WidgetHitTestListener::OnMouseDrag;
  using WidgetHitTestListener::OnMouseMove;
  using WidgetHitTestListener::OnMouseUp;
  using WidgetHitTestListener::OnMouseWheel;

 private:
  float clampToTrack(float x) const;
  // A point of `from`'s space in the slider's space.
  math::Point3 toSlider(const layer::Layer* from, const math::Point3& point) const;

  layer::ImageLayer* states[2] = {nullptr, nullptr};
  SliderLayer* bar = nullptr;
  layer::ImageLayer* thumbHolder = nullptr;
  layer::ImageLayer* thumb = nullptr;
  layer::ParticlesLayer* glintLayer = nullptr;
  render::ParticleEmitter* glint = nullptr;
  float trackStart = 0.0f, trackEnd = 0.0f;
  float halfThumb = 0.0f;
  float pressBlend = 0.0f;
  bool glintActive = false;
  bool dragging = false;
  float grabOffset = 0.0f;
  float glideStart = 0.0f, glideTarget = 0.0f;
  float glideTime = 0.0f, glideElapsed = 0.0f;
};
