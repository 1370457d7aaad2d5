/*
 * Builds a tab as a small layer tree and switches it between an active and an inactive look.
 * rootLayer carries the position and scale, while contentLayer shifts the pictures and text so
 * that the root's origin is their bottom centre; scaling therefore keeps the foot in place. The
 * constructor chooses neither look, so select or deselect should follow it. After that,
 * updateHover records the pointer and update turns it into a picture and a scale, unless the tab
 * is selected.
 */
#include "Hud/HUDTab.h"

#include "Content/FolderImages.h"
#include "Content/LocalStrings.h"
#include "Hud/HudFonts.h"

#include "Ostrane/Core/Render/Image.h"

#include <algorithm>

namespace {

const wchar_t kActivePicture[] = L"tabs/up_button_ac";
const wchar_t kInactivePicture[] = L"tabs/up_button_in";

float pictureWidth(const layer::ImageLayer& image) {
  return image.GetImage() ? static_cast<float>(image.GetImage()->Width()) : 0.0f;
}

float pictureHeight(const layer::ImageLayer& image) {
  return image.GetImage() ? static_cast<float>(image.GetImage()->Height()) : 0.0f;
}

} // namespace

HUDTab::HUDTab(file::ImageContainer* container, const std::wstring& label)
    : rootLayer(std::make_unique<layer::Layer>()), contentLayer(std::make_unique<layer::Layer>()),
      activeImage(std::make_unique<layer::ImageLayer>()), inactiveImage(std::make_unique<layer::ImageLayer>()),
      textLayer(std::make_unique<layer::TextLayer>(rootBoardFont(L"main_42_1"), LocalStrings::Instance()->get(label),
                                                   211.0f, 0.0f, 2, false)) {
  setLayerImage(activeImage.get(), container, kActivePicture, math::Point2(0.0f, 0.0f));
  setLayerImage(inactiveImage.get(), container, kInactivePicture, math::Point2(0.0f, 0.0f));
  // Both pictures start at the content layer's origin, so contentLayer's offset alone places them.
  activeImage->SetPosition(0.0f, 0.0f, 0.0f);
  inactiveImage->SetPosition(0.0f, 0.0f, 0.0f);

  textLayer->SetAlignment(2, 2);
  textLayer->SetPosition(pictureWidth(*activeImage) / 2.0f, pictureHeight(*activeImage) / 2.0f, 0.0f);
  textLayer->SnapToPixel();

  contentLayer->AddChild(inactiveImage.get());
  contentLayer->AddChild(activeImage.get());
  contentLayer->AddChild(textLayer.get());
  // Half the width is cut to a whole pixel: a 205 px picture is moved left by 102, not 102.5.
  const float halfWidth = static_cast<float>(static_cast<int>(pictureWidth(*inactiveImage) / 2.0f));
  contentLayer->SetPosition(-halfWidth, -pictureHeight(*inactiveImage), 0.0f);
  rootLayer->AddChild(contentLayer.get());
}

bool HUDTab::hitTest(float x, float y) const {
  if (!enabled) return false;
  const math::Point3& at = rootLayer->GetPosition();
  // The active picture's size counts even while the inactive one shows, and the scale is left out.
  // With the root at (336, 100) and a 180 by 60 picture, hits lie between x 246 and 426 and y 40
  // and 100.
  const float halfWidth = static_cast<float>(static_cast<int>(pictureWidth(*activeImage) / 2.0f));
  const float h = pictureHeight(*activeImage);
  return at.x - halfWidth < x && x < at.x + halfWidth && at.y - h < y && y < at.y;
}

void HUDTab::updateHover(float x, float y) {
  if (!selected) hovered = hitTest(x, y);
}

void HUDTab::update(float dt) {
  if (selected) return;
  const float previous = scale;
  showActive(hovered);
  // deselect leaves the scale at 1.2; without a hover, the upper clamp then brings it to 1.0 in a
  // single update.
  scale = hovered ? std::max(0.9f, scale - 0.5f * dt) : std::min(1.0f, scale + dt);
  if (scale != previous) rootLayer->SetScale(math::Point3(scale, scale, 0.0f));
}

void HUDTab::select() {
  textLayer->SetFont(rootBoardFont(L"main_42_1"));
  scale = 1.2f;
  rootLayer->SetScale(math::Point3(scale, scale, 0.0f));
  selected = true;
  showActive(true);
}

// Clearing hovered keeps a tab from showing its active picture on the next update just because the
// pointer was over it before it was selected.
void HUDTab::deselect() {
  textLayer->SetFont(rootBoardFont(L"main_42_2"));
  selected = false;
  hovered = false;
  showActive(false);
}

void HUDTab::showActive(bool active) {
  activeImage->SetVisible(active);
  inactiveImage->SetVisible(!active);
}
