/*
 * Shows one picture, whose pixel size gives the layer's own box and whose mask decides the precise
 * hit.
 */
#include "Ostrane/Gui/ImageLayer.h"

#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Gui/LayerContent.h"

#include <cmath>

namespace layer {

ImageLayer::ImageLayer(render::Image* image, bool ownsImage) : mImage(image), mOwnsImage(ownsImage) {
  mHasOwnBounds = true;
  // Makes the first UpdateBounds call ComputeOwnBounds.
  mOwnBoundsValid = false;
}

ImageLayer::~ImageLayer() {
  if (mOwnsImage) delete mImage;
}

void ImageLayer::SetImage(render::Image* image, bool ownsImage) {
  // Setting the same image again must not delete it; only the ownership flag changes then.
  if (mOwnsImage && mImage != image) delete mImage;
  mImage = image;
  mOwnsImage = ownsImage;
}

void ImageLayer::ComputeOwnBounds() {
  mOwnBounds.Reset();
  if (!mImage) return;
  mOwnBounds.min.Set(0.0f, 0.0f, 0.0f);
  mOwnBounds.max.Set(static_cast<float>(mImage->Width()), static_cast<float>(mImage->Height()), 0.0f);
}

namespace {

// trunc(v + 0.5) as an image pixel; false when it cannot be one.
bool ToPixel(float v, int32_t& out) {
  const float t = std::trunc(v + 0.5f);
  // Checked before the cast, since converting an out-of-range float is undefined; the negated form
  // also rejects NaN. For example 2.4 gives 2, 2.5 gives 3 and -0.7 gives 0.
  if (!(t >= -2147483648.0f && t < 2147483648.0f)) return false;
  out = static_cast<int32_t>(t);
  return true;
}

} // namespace

bool ImageLayer::HitTest(const math::Point3& point) {
  int32_t x = 0;
  int32_t y = 0;
  if (!mImage || !ToPixel(point.x, x) || !ToPixel(point.y, y)) return false;
  return mImage->HitTest(x, y);
}

OEResultEnum ImageLayer::DrawContent(render::Graphics* graphics) {
  if (!mImage || !graphics) return OE_OK;
  return DrawWithLayerState(graphics, mAdditive ? render::BlendAdditive : render::BlendAlpha, [&] {
    graphics->DrawImage(mImage);
    return OE_OK;
  });
}

} // namespace layer
