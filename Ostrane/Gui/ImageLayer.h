#pragma once
// A layer showing one picture, hit where the picture's mask is set.
#include "Ostrane/Gui/Layer.h"

namespace render {
class Image;
}

namespace layer {

class ImageLayer : public Layer {
 public:
  ImageLayer(render::Image* image = nullptr, bool ownsImage = false);
  ~ImageLayer() override;

  OEResultEnum DrawContent(render::Graphics* graphics) override;
  void ComputeOwnBounds() override;
  bool HitTest(const math::Point3& point) override;

  // Deletes an owned previous image. Does not invalidate the own bounds:
  // whoever changes the size does that.
  void SetImage(render::Image* image, bool ownsImage);
  render::Image* GetImage() const { return mImage; }
  bool OwnsImage() const { return mOwnsImage; }

 private:
  render::Image* mImage = nullptr;
  bool mOwnsImage = false;
};

} // namespace layer
