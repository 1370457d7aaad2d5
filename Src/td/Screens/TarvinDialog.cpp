/*
 * Gates a dialog's input around its show and close effects and gives derived dialogs their fonts
 * and centred texts. The dialog starts disabled, onShown enables it and close disables it again.
 * Texts need the picture source bound first, since addText takes their places from it.
 */
#include "Screens/TarvinDialog.h"

#include "Content/LocalStrings.h"

#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "Ostrane/Framework/GameApplication.h"
#include "Ostrane/Gui/FrameManager.h"
#include "Ostrane/Gui/TextLayer.h"

TarvinDialog::TarvinDialog() { SetDisabled(true); }

TarvinDialog::~TarvinDialog() { Clear(true, true); }

OEResultEnum TarvinDialog::onShown() {
  // Enabling comes first, as a disabled dialog would not take the resent mouse move.
  OE_RETURN_IF_FAILED(SetDisabled(false));
  // The pointer may already rest on a control: give it its hover now.
  if (widget::FrameManager* manager = GetManager()) return manager->ResendMouseMove();
  return OE_OK;
}

OEResultEnum TarvinDialog::close(bool deleteAfter) {
  // Input stops before the closing starts, so no control can be used while it runs.
  OE_RETURN_IF_FAILED(SetDisabled(true));
  return widget::Dialog::Close(deleteAfter);
}

OEResultEnum TarvinDialog::addText(const std::wstring& layerName, const std::wstring& key, const FontHandle& font,
                                   layer::TextLayer** out) {
  // Fails before a text is made when no source is bound or the layer is missing.
  const base::ImageInfo* place = GetSource() ? GetSource()->FindImage(layerName) : nullptr;
  if (!place) return OE_FAIL;
  layer::TextLayer* text = nullptr;
  OE_RETURN_IF_FAILED(addTextLayer(*this, font, LocalStrings::Instance()->get(key), gui::HitModeNone, nullptr, &text));
  text->Style().letterSpacing = 2.0f;
  const math::RectF& rect = place->mRect;
  // The middle of the layer's rectangle: x 100 and width 60 give 130. It suits the centred
  // alignment set by addTextLayer.
  text->SetPosition(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f);
  // Letter spacing changes the text's extent, so the old bounds are dropped before the snap to
  // whole pixels.
  text->InvalidateOwnBounds();
  text->SnapToPixel();
  if (out) *out = text;
  return OE_OK;
}

TarvinDialog::FontHandle TarvinDialog::font(const std::wstring& fileName) {
  resource::ResourceHandle<render::BMFont> loaded =
      resource::ResourceManager::Instance()->Get<render::BMFont>(L"td/data/fonts/" + fileName);
  framework::GameApplication* application = framework::GameApplication::Get();
  if (loaded && application && application->Renderer()) {
    // The font gets its renderer before it loads. It is a shared resource, so a renderer already
    // set and a finished load are kept; without an application or renderer the handle comes back
    // as it was found.
    if (!loaded->mRender) loaded->mRender = application->Renderer();
    if (!loaded->IsLoaded()) loaded->Load();
  }
  return loaded;
}

OEResultEnum addTextLayer(gui::GameControlHelper& builder, const TarvinDialog::FontHandle& font,
                          const std::wstring& text, int32_t hitMode, layer::Layer* parent, layer::TextLayer** out) {
  layer::TextLayer* created = nullptr;
  OE_RETURN_IF_FAILED(builder.AddTextLayer(font, text, hitMode, parent, &created));
  // Centred both ways, so a caller's position is the middle of the text and not its corner.
  created->SetAlignment(2, 2);
  if (out) *out = created;
  return OE_OK;
}
