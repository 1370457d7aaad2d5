#pragma once
#include "Ostrane/Core/Render/HitMask.h"
#include "Ostrane/Core/Render/ImageData.h"
#include "Ostrane/Core/Render/RecordingRender.h"

#include <vector>

namespace draw_test {

// The recording back end's textures refuse decoded pictures; this one takes
// them (size and pixels), so fonts and atlases load from real files.
class PictureTexture : public render::RecordingTexture {
 public:
  using RecordingTexture::RecordingTexture;
  OEResultEnum Create(render::ImageData& data) override {
    mWidth = static_cast<uint32_t>(data.Width());
    mHeight = static_cast<uint32_t>(data.Height());
    mPixels.assign(data.PixelBytes() / 4 + 1, 0);
    render::HitMask mask(mWidth * mHeight);
    return data.Fill(mWidth * 4, mPixels.data(), mask);
  }
  std::vector<uint32_t> mPixels;
};

class PictureRecordingRender : public render::RecordingRender {
 public:
  OEResultEnum CreateTexture(render::Texture** out) override {
    *out = new PictureTexture(this);
    return OE_OK;
  }
};

} // namespace draw_test
