#pragma once
// Assembles an owner widget's layers from the named images of a layered
// picture (a Photoshop file or an exported picture folder). Every layer the
// builder creates is owned by it and goes with it, so each must still be in
// the tree, or at least not deleted by anyone else, when the builder goes.
#include "Ostrane/Core/Base/Math/Rect.h"
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace file {
class ImageContainer;
}
namespace tinyxml2 {
class XMLElement;
}
namespace render {
class Font;
}
namespace layer {
class HitTestListener;
class ImageLayer;
class Layer;
class TextLayer;
} // namespace layer
namespace widget {
class TrapHitTestListener;
class Widget;
} // namespace widget

namespace gui {

// How an added layer takes part in hit testing.
enum LayerHitMode : int32_t {
  HitModeKeep = 0, // as created: hit-enabled, with the builder's listener
  HitModeNone = 1, // not hit-testable
  HitModeTrap = 2, // swallows mouse events for the owner without acting on them
};

class GameControlHelper {
 public:
  GameControlHelper() = default;
  GameControlHelper(const GameControlHelper&) = delete;
  GameControlHelper& operator=(const GameControlHelper&) = delete;
  // Takes every created layer out of its parent and deletes it; deletes the
  // trap listener and, when owned, the source.
  virtual ~GameControlHelper();

  // A null parent layer means the owner's root layer. A previously owned
  // source other than `source` is deleted.
  OEResultEnum Init(file::ImageContainer* source, widget::Widget* owner, layer::HitTestListener* listener,
                    layer::Layer* parentLayer = nullptr, bool ownsSource = false);
  // The source named by an element's "psd" text, the way data records name
  // their pictures (the path as written, opened like InitFromPsd and owned).
  // 1 for no element, no "psd" text or nothing to open; the builder is then
  // left as it was.
  OEResultEnum Init(const tinyxml2::XMLElement* node, widget::Widget* owner, layer::HitTestListener* listener,
                    layer::Layer* parentLayer = nullptr);
  // Opens the image container of `path` through the file manager and binds
  // it like Init. 1 when nothing can be opened; the builder is then left
  // as it was.
  OEResultEnum InitFromPsd(const std::wstring& path, widget::Widget* owner, layer::HitTestListener* listener,
                           layer::Layer* parentLayer = nullptr, bool ownsSource = true);

  // A new image layer of the named image at its document position, with
  // the builder's listener; `rect` receives the image's document rectangle.
  // The layer is the caller's until handed to AddLayer. The framework's
  // result is passed up unchanged, with nothing created.
  OEResultEnum CreateImageLayer(const std::wstring& name, math::RectF* rect, layer::ImageLayer** layer);

  // Applies the hit mode, takes ownership and adds the layer to `parent`
  // (default: the builder's parent layer) as its top-most, or with
  // AddLayerAtBottom its bottom-most, child. 1 for a null layer or when
  // there is no parent to add to; the layer then stays the caller's.
  OEResultEnum AddLayer(layer::Layer* layer, int32_t hitMode, layer::Layer* parent = nullptr);
  OEResultEnum AddLayerAtBottom(layer::Layer* layer, int32_t hitMode, layer::Layer* parent = nullptr);

  // CreateImageLayer, placed at its document position less the position of
  // the builder's parent layer (whatever `parent` is), then AddLayer or
  // AddLayerAtBottom. On failure nothing is added and `out` is left alone.
  OEResultEnum AddImageLayer(const std::wstring& name, int32_t hitMode, layer::Layer* parent = nullptr,
                             layer::ImageLayer** out = nullptr);
  OEResultEnum AddImageLayerAtBottom(const std::wstring& name, int32_t hitMode, layer::Layer* parent = nullptr,
                                     layer::ImageLayer** out = nullptr);

  // A text layer centred both ways with centred lines, snapped to whole
  // pixels after it is added. Callers place it themselves.
  OEResultEnum AddTextLayer(const resource::ResourceHandle<render::Font>& font, const std::wstring& text,
                            int32_t hitMode, layer::Layer* parent = nullptr, layer::TextLayer** out = nullptr);

  // Created for the owner on first use; shared by every trapping layer.
  widget::TrapHitTestListener* GetTrapListener();

  file::ImageContainer* GetSource() const { return mSource; }
  bool OwnsSource() const { return mOwnsSource; }
  widget::Widget* GetOwner() const { return mOwner; }
  layer::Layer* GetParentLayer() const { return mParentLayer; }
  layer::HitTestListener* GetListener() const { return mListener; }
  const std::vector<layer::Layer*>& GetLayers() const { return mLayers; }

 private:
  OEResultEnum Add(layer::Layer* layer, int32_t hitMode, layer::Layer* parent, bool atBottom);
  OEResultEnum AddImage(const std::wstring& name, int32_t hitMode, layer::Layer* parent, layer::ImageLayer** out,
                        bool atBottom);

  std::vector<layer::Layer*> mLayers;
  file::ImageContainer* mSource = nullptr;
  bool mOwnsSource = false;
  widget::Widget* mOwner = nullptr;
  layer::Layer* mParentLayer = nullptr;
  layer::HitTestListener* mListener = nullptr;
  widget::TrapHitTestListener* mTrap = nullptr;
};

} // namespace gui
