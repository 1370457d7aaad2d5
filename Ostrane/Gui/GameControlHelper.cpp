/*
 * Turns named images and texts into layers, hangs them under a parent and remembers them for
 * deletion. An Init variant binds source, owner, listener and default parent first, since the
 * later calls read them. Images go through CreateImageLayer, which asks the application for the
 * layer, and then through Add, the one place where hit mode, ownership and tree position are
 * settled. A layer made by CreateImageLayer alone is not in mLayers, so the destructor does not
 * delete it.
 */
#include "Ostrane/Gui/GameControlHelper.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Framework/GameApplication.h"
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/TextLayer.h"
#include "Ostrane/Gui/Widget.h"
#include "Ostrane/Gui/WidgetHitTestListener.h"

#include <tinyxml2.h>

#include <algorithm>
#include <memory>

namespace gui {

GameControlHelper::~GameControlHelper() {
  for (layer::Layer* created : mLayers) {
    if (layer::Layer* parent = created->GetParent()) parent->RemoveChild(created);
    delete created;
  }
  mLayers.clear();
  // The trap listener goes after the layers, which may point at it until they are deleted.
  delete mTrap;
  mTrap = nullptr;
  if (mOwnsSource) delete mSource;
  mSource = nullptr;
}

OEResultEnum GameControlHelper::Init(file::ImageContainer* source, widget::Widget* owner,
                                     layer::HitTestListener* listener, layer::Layer* parentLayer, bool ownsSource) {
  // Passing the same source again only updates the ownership flag; deleting it here would leave
  // mSource dangling.
  if (mOwnsSource && mSource != source) delete mSource;
  mSource = source;
  mOwnsSource = ownsSource;
  mOwner = owner;
  mListener = listener;
  // Stays null when there is neither a parent layer nor an owner; Add then needs an explicit
  // parent.
  mParentLayer = parentLayer ? parentLayer : (owner ? owner->GetLayer() : nullptr);
  return OE_OK;
}

OEResultEnum GameControlHelper::Init(const tinyxml2::XMLElement* node, widget::Widget* owner,
                                     layer::HitTestListener* listener, layer::Layer* parentLayer) {
  const char* psd = node ? node->Attribute("psd") : nullptr;
  if (!psd || !*psd) return OE_FAIL;
  return InitFromPsd(base::ToWide(psd, base::Utf8), owner, listener, parentLayer, true);
}

OEResultEnum GameControlHelper::InitFromPsd(const std::wstring& path, widget::Widget* owner,
                                            layer::HitTestListener* listener, layer::Layer* parentLayer,
                                            bool ownsSource) {
  std::unique_ptr<file::ImageContainer> source = file::FileManager::Instance()->OpenImageContainer(path);
  if (!source) return OE_FAIL;
  // Without ownsSource the caller deletes it (GetSource).
  return Init(source.release(), owner, listener, parentLayer, ownsSource);
}

OEResultEnum GameControlHelper::CreateImageLayer(const std::wstring& name, math::RectF* rect,
                                                 layer::ImageLayer** layer) {
  framework::GameApplication* application = framework::GameApplication::Get();
  if (!application || !layer) return OE_FAIL;
  base::ImageInfo info;
  layer::ImageLayer* created = nullptr;
  OE_RETURN_IF_FAILED(application->CreateImageLayer(name, mSource, &created, true, &info));
  // A success without a layer is turned into a failure, so callers can use the pointer after
  // OE_OK.
  if (!created) return OE_FAIL;
  created->SetHitTestListener(mListener);
  if (rect) *rect = info.mRect;
  *layer = created;
  return OE_OK;
}

// Every refusal comes before the first change, so on failure the layer is neither listed nor
// attached and the caller may delete it, as AddImage and AddTextLayer do.
OEResultEnum GameControlHelper::Add(layer::Layer* layer, int32_t hitMode, layer::Layer* parent, bool atBottom) {
  if (!parent) parent = mParentLayer;
  if (!layer || !parent || parent == layer) return OE_FAIL;
  switch (hitMode) {
    case HitModeNone:
      layer->SetHitEnabled(false);
      break;
    case HitModeTrap:
      // Replaces the listener that CreateImageLayer set; HitModeKeep falls to the default case and
      // leaves it in place.
      layer->SetHitTestListener(GetTrapListener());
      break;
    default:
      break;
  }
  // Owned once, or the destructor would delete it twice.
  if (std::find(mLayers.begin(), mLayers.end(), layer) == mLayers.end()) mLayers.push_back(layer);
  if (atBottom) {
    parent->InsertChild(layer, 0);
  } else {
    parent->AddChild(layer);
  }
  return OE_OK;
}

OEResultEnum GameControlHelper::AddLayer(layer::Layer* layer, int32_t hitMode, layer::Layer* parent) {
  return Add(layer, hitMode, parent, false);
}

OEResultEnum GameControlHelper::AddLayerAtBottom(layer::Layer* layer, int32_t hitMode, layer::Layer* parent) {
  return Add(layer, hitMode, parent, true);
}

OEResultEnum GameControlHelper::AddImage(const std::wstring& name, int32_t hitMode, layer::Layer* parent,
                                         layer::ImageLayer** out, bool atBottom) {
  math::RectF rect;
  layer::ImageLayer* created = nullptr;
  OE_RETURN_IF_FAILED(CreateImageLayer(name, &rect, &created));
  // Relative to the builder's parent layer even when another parent is
  // given: callers hang images under layers that sit at that origin.
  const math::Point3 origin = mParentLayer ? mParentLayer->GetPosition() : math::Point3();
  // An image at 120, 80 with the builder's parent layer at 100, 50 is placed at 20, 30.
  created->SetPosition(math::Point3(rect.x, rect.y, 0.0f) - origin);
  // OE_OK is zero, so a non-zero result means Add refused the layer and it is still this method's
  // to delete.
  if (const OEResultEnum result = Add(created, hitMode, parent, atBottom)) {
    delete created;
    return result;
  }
  if (out) *out = created;
  return OE_OK;
}

OEResultEnum GameControlHelper::AddImageLayer(const std::wstring& name, int32_t hitMode, layer::Layer* parent,
                                              layer::ImageLayer** out) {
  return AddImage(name, hitMode, parent, out, false);
}

OEResultEnum GameControlHelper::AddImageLayerAtBottom(const std::wstring& name, int32_t hitMode,
                                                      layer::Layer* parent, layer::ImageLayer** out) {
  return AddImage(name, hitMode, parent, out, true);
}

OEResultEnum GameControlHelper::AddTextLayer(const resource::ResourceHandle<render::Font>& font,
                                             const std::wstring& text, int32_t hitMode, layer::Layer* parent,
                                             layer::TextLayer** out) {
  auto* created = new layer::TextLayer(font, text);
  created->SetAlignment(2, 2);
  created->Style().alignment = render::TextAlignCentre;
  // The line alignment was written straight into the style, so the bounds are invalidated by hand
  // before the layer is used.
  created->InvalidateOwnBounds();
  if (const OEResultEnum result = Add(created, hitMode, parent, false)) {
    delete created;
    return result;
  }
  created->SnapToPixel();
  if (out) *out = created;
  return OE_OK;
}

// The listener keeps the owner known at the first call, so Init has to come before the first
// trapping layer.
widget::TrapHitTestListener* GameControlHelper::GetTrapListener() {
  if (!mTrap) mTrap = new widget::TrapHitTestListener(mOwner);
  return mTrap;
}

} // namespace gui
