/*
 * Builds a hover button from the layers of an open picture folder, then answers hits and draws
 * itself. The constructor turns the button name into a click name and layer paths, and gives both
 * frames the same rectangle, so a press changes the picture but not the place. The mouse handlers
 * set hovered and pressed, update turns hovered into the scale, and hitTest and draw both go
 * through currentFrame. The container is not kept after construction.
 */
#include "Hud/HUDButtonOver.h"

#include "Content/GamePictures.h"
#include "Content/TDFrameEntry.h"
#include "Hud/HUDWindow.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/Tokenizer.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/Graphics.h"

#include <algorithm>

namespace {

const base::ImageInfo* record(file::ImageContainer* container, const std::wstring& name) {
  return container ? container->GetImage(name) : nullptr;
}

// A frame on the "/pos" rectangle showing the style's picture; either part
// may be missing.
std::unique_ptr<TDFrameEntry> styleFrame(file::ImageContainer* container, const base::ImageInfo* pos,
                                         const std::wstring& pictureName) {
  auto frame = std::make_unique<TDFrameEntry>();
  frame->ownsPicture = true;
  if (pos) {
    frame->x = pos->mRect.x;
    frame->y = pos->mRect.y;
    frame->w = pos->mRect.width;
    frame->h = pos->mRect.height;
  }
  // Without this picture the frame still has its rectangle, so the button can be hit and its label
  // drawn.
  if (const base::ImageInfo* picture = record(container, pictureName)) {
    frame->picture = loadGamePicture(picture->mName, container);
    frame->name = layerBaseName(picture->mName);
  }
  return frame;
}

} // namespace

HUDButtonOver::HUDButtonOver(file::ImageContainer* container, const std::wstring& buttonName) {
  // For "b2_play" the fields are "b2" and "play": the place is "button/b2_play/pos", the pictures
  // are "button/b2_normal" and "button/b2_over".
  base::Tokenizer fields(base::ToNarrow(buttonName, base::Utf8), '_', true);
  std::string style, clickName;
  fields.Next(style);
  fields.Next(clickName);
  name = base::ToWide(clickName, base::Utf8);
  const std::wstring group = L"button/" + buttonName;
  const base::ImageInfo* pos = record(container, group + L"/pos");
  // Without a place it is neither drawn nor hit.
  visible = pos != nullptr;
  if (const base::ImageInfo* labelRecord = record(container, group + L"/label")) {
    hasLabel = true;
    labelX = labelRecord->mRect.x;
    labelY = labelRecord->mRect.y;
    labelW = labelRecord->mRect.width;
    labelH = labelRecord->mRect.height;
  }
  const std::wstring styleName = L"button/" + base::ToWide(style, base::Utf8);
  normalFrame = styleFrame(container, pos, styleName + L"_normal");
  overFrame = styleFrame(container, pos, styleName + L"_over");
}

HUDButtonOver::~HUDButtonOver() = default;

// The caller owns the returned button.
HUDButtonOver* HUDButtonOver::create(file::ImageContainer* container, const std::wstring& buttonName) {
  if (!record(container, L"button/" + buttonName + L"/pos")) {
    OE_LOG(L"hover button '%s' has no 'pos' layer; left out\n", buttonName);
    return nullptr;
  }
  return new HUDButtonOver(container, buttonName);
}

void HUDButtonOver::update(float dt) {
  HUDButton::update(dt);
  // From 1.0 a hovered button reaches 0.9 in 0.2 s and returns in 0.1 s; the clamps keep a long
  // frame from overshooting.
  scale = hovered ? std::max(0.9f, scale - 0.5f * dt) : std::min(1.0f, scale + dt);
}

bool HUDButtonOver::hitTest(int x, int y) {
  // The rectangle is tested unscaled, so the shrinking picture cannot slip from under a pointer at
  // its edge and make the hover flicker.
  const TDFrameEntry* frame = currentFrame();
  if (!visible || !frame) return false;
  const float px = static_cast<float>(x), py = static_cast<float>(y);
  return px >= frame->x + xOffset && px <= frame->x + frame->w + xOffset && py >= frame->y &&
         py <= frame->y + frame->h;
}

void HUDButtonOver::draw(render::Graphics* graphics) {
  if (!visible || !graphics) return;
  const TDFrameEntry* frame = currentFrame();
  if (frame && frame->picture) {
    math::Transform2D placement;
    // Scaling comes before the move to the rectangle's centre, so the picture shrinks in place
    // instead of drifting.
    placement.Scale(scale, scale);
    placement.Translate(frame->x + frame->w / 2.0f + xOffset, frame->y + frame->h / 2.0f);
    auto picture = graphics->DrawImage(frame->picture);
    picture->mAlignX = 2;
    picture->mAlignY = 2;
    picture.Transform(placement);
  }
  graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  // A button without a font uses the one already set on the context; if that is missing too, the
  // label is skipped.
  if (font) graphics->mFont = font.Get();
  if (!hasLabel || label.empty() || !graphics->mFont) return;
  math::Transform2D placement;
  placement.Scale(scale, scale);
  placement.Translate(labelX + labelW / 2.0f + xOffset, labelY + labelH / 2.0f);
  auto text = graphics->DrawText(label);
  text->mAlignX = 2;
  text->mAlignY = 2;
  text.Transform(placement);
}
