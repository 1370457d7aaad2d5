#pragma once
// Draws through the level's map view (scale, then offset) for the scope's
// life; the identity view leaves the context's transform alone.
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Base/Math/Transform3D.h"
#include "Ostrane/Core/Render/Graphics.h"

#include <memory>

class MapView {
 public:
  MapView(render::Graphics& graphics, float scale, const math::Point2& offset)
      : mGraphics(graphics), mSaved(graphics.mTransform) {
    if (scale == 1.0f && offset.x == 0.0f && offset.y == 0.0f) return;
    // Kept off the stack: the context holds a pointer to it until the
    // scope ends.
    mView = std::make_unique<math::Transform3D>();
    mView->Scale(scale, scale, 1.0f);
    mView->Translate(offset.x, offset.y, 0.0f);
    if (mSaved) mView->Combine(*mSaved);
    graphics.mTransform = mView.get();
  }
  ~MapView() { mGraphics.mTransform = mSaved; }
  MapView(const MapView&) = delete;
  MapView& operator=(const MapView&) = delete;

 private:
  render::Graphics& mGraphics;
  math::Transform3D* mSaved;
  std::unique_ptr<math::Transform3D> mView;
};
