/*
 * Builds one upgrade's plate as a layer tree under the shop's list and carries out its purchase.
 * refresh derives the stars, text and price from the player's record; the constructor and a
 * successful purchase both end in it. hover sets a flag that update turns into the button's scale,
 * while hover and click share one hit test that adds up the layer positions, so it follows the
 * list as it scrolls. A missing map or record reads as nothing bought and no gems.
 */
#include "Screens/ShopItemPlate.h"

#include "Content/FolderImages.h"
#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Content/SoundTags.h"
#include "Content/UpgradeTable.h"
#include "Hud/HUD.h"
#include "Hud/HudFonts.h"
#include "Level/LevelPurse.h"
#include "Level/TDMap.h"
#include "Level/TutorialEvents.h"

#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/TextLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Only the band between the header and the footer shows plates.
constexpr float kBandTop = 170.0f;
constexpr float kBandBottom = 580.0f;
// A plate shows one star per step, up to this many.
constexpr int kMaxStars = 5;
const render::Color kTooDear(0.94f, 0.44f, 0.44f, 1.0f);
const render::Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// The parent only gets a raw pointer; the caller must keep the returned image for as long as the
// parent uses it.
std::unique_ptr<layer::ImageLayer> imageAt(file::ImageContainer* folder, const std::wstring& name,
                                           const math::Point2& origin, layer::Layer* parent) {
  auto image = std::make_unique<layer::ImageLayer>();
  setLayerImage(image.get(), folder, name, origin);
  parent->AddChild(image.get());
  return image;
}

// The picture's size as the folder lists it; 0 x 0 for a missing layer.
math::Point2 sizeOf(file::ImageContainer* folder, const std::wstring& name) {
  const base::ImageInfo* record = findFolderImage(folder, name);
  return record ? math::Point2(record->mRect.width, record->mRect.height) : math::Point2(0.0f, 0.0f);
}

// A text centred both ways on (x, y) with centred lines.
std::unique_ptr<layer::TextLayer> centredText(const wchar_t* font, float wrap, float x, float y,
                                              layer::Layer* parent) {
  auto text = std::make_unique<layer::TextLayer>(rootBoardFont(font), std::wstring(), wrap, 0.0f, 2, false);
  text->SetAlignment(2, 2);
  text->SetPosition(x, y);
  parent->AddChild(text.get());
  return text;
}

void setSnapped(layer::TextLayer& text, const std::wstring& value, float x, float y) {
  text.SetText(value);
  text.InvalidateOwnBounds();
  // From the centre each time, so repeated snaps never drift.
  text.SetPosition(x, y);
  text.SnapToPixel();
}

std::wstring upgradeKey(int id, const std::wstring& tail) { return L"upgrade_" + std::to_wstring(id) + L"_" + tail; }

} // namespace

// Only the address of `record` is kept, so the upgrade table's entry must outlive the plate.
ShopItemPlate::ShopItemPlate(const Upgrade& record, file::ImageContainer* folder, layer::Layer* list, float placeX,
                             float placeY, TDMap* owner)
    : upgrade(&record), map(owner) {
  const std::wstring plateName = L"item_plate/Layer_1";
  const base::ImageInfo* plate = findFolderImage(folder, plateName);
  // The folder stores positions for the whole picture. Subtracting the plate's corner makes them
  // relative to the plate: with the plate at x 40, a layer at 700 lands at 660.
  const math::Point2 origin = plate ? math::Point2(plate->mRect.x, plate->mRect.y) : math::Point2(0.0f, 0.0f);

  root = std::make_unique<layer::ImageLayer>(loadFolderImage(folder, plateName), true);
  root->SetPosition(placeX, placeY);
  if (list) list->AddChild(root.get());

  const std::wstring iconName = L"icons/" + record.icon;
  const math::Point2 iconSize = sizeOf(folder, iconName);
  icon = std::make_unique<layer::ImageLayer>(loadFolderImage(folder, iconName), true);
  // Centres icons of any size on (58, 60): one 48 wide starts at x 34.
  icon->SetPosition(58.0f - iconSize.x / 2.0f, 60.0f - iconSize.y / 2.0f);
  root->AddChild(icon.get());

  nameText = centredText(L"main_32_2", 333.0f, 271.0f, 43.0f, root.get());
  setSnapped(*nameText, LocalStrings::Instance()->get(upgradeKey(record.id, L"name")), 271.0f, 43.0f);

  clearStars = imageAt(folder, L"item_plate/stars/clear_star", origin, root.get());
  // An upgrade with 3 steps gets 3 stars, one with 7 gets 5.
  const int starCount = std::min(static_cast<int>(record.steps.size()), kMaxStars);
  for (int k = 0; k < starCount; ++k) {
    stars.push_back(imageAt(folder, L"item_plate/stars/star_0" + std::to_wstring(k + 1), origin, root.get()));
  }

  const std::wstring activeName = L"item_plate/buy_ac";
  const std::wstring inactiveName = L"item_plate/buy_in";
  const base::ImageInfo* active = findFolderImage(folder, activeName);
  // The button is an empty layer placed at the button's centre, with both pictures hung back by
  // half their size. That way scaling shrinks it around its middle, and buyButtonCentre can use
  // its position directly. Without the active picture the size stays 0 and the strict comparison
  // in hitsBuyButton never succeeds.
  buyButton = std::make_unique<layer::Layer>();
  if (active) {
    buttonW = active->mRect.width;
    buttonH = active->mRect.height;
    buyButton->SetPosition(active->mRect.x + buttonW / 2.0f - origin.x, active->mRect.y + buttonH / 2.0f - origin.y);
  }
  root->AddChild(buyButton.get());
  const math::Point2 inactiveSize = sizeOf(folder, inactiveName);
  buyInactive = std::make_unique<layer::ImageLayer>(loadFolderImage(folder, inactiveName), true);
  buyInactive->SetPosition(-inactiveSize.x / 2.0f, -inactiveSize.y / 2.0f);
  buyButton->AddChild(buyInactive.get());
  buyActive = std::make_unique<layer::ImageLayer>(loadFolderImage(folder, activeName), true);
  buyActive->SetPosition(-buttonW / 2.0f, -buttonH / 2.0f);
  buyActive->SetVisible(false);
  buyButton->AddChild(buyActive.get());

  descriptionText = centredText(L"main_32_1", 333.0f, 279.0f, 79.0f, root.get());
  gemIcon = imageAt(folder, L"item_plate/grem", origin, root.get());
  priceText = centredText(L"main_42_3", 70.0f, 750.0f, 60.0f, root.get());
  // Has to come last, because it writes to the texts, pictures and stars created above.
  refresh();
}

ShopItemPlate::~ShopItemPlate() = default;

// The answer is the index of the last bought step, counted from 0; -1 also stands for having no
// record to ask.
int ShopItemPlate::boughtStep() const {
  PlayerProgress* progress = map ? map->progress : nullptr;
  return progress ? progress->getBoughtUpgradeLevel(upgrade->id) : -1;
}

int ShopItemPlate::nextStep() const {
  // Any negative answer (none bought, an id the profile lacks) starts at
  // the first step.
  const int bought = boughtStep();
  return bought < 0 ? 0 : bought + 1;
}

void ShopItemPlate::refresh() {
  const int bought = boughtStep();
  // Star k belongs to step k: with bought at 1, stars 0 and 1 are lit; with -1, none are.
  for (size_t k = 0; k < stars.size(); ++k) stars[k]->SetVisible(static_cast<int>(k) <= bought);
  LocalStrings* strings = LocalStrings::Instance();
  const int next = nextStep();
  const UpgradeStep* step = upgrade->step(next);
  // No step follows the last one, so a null here means that the upgrade is complete. The price and
  // both button pictures go, and hover leaves a maxed plate alone so that the lit picture stays
  // hidden.
  if (!step) {
    maxed = true;
    affordable = false;
    setSnapped(*descriptionText, strings->get(upgradeKey(upgrade->id, L"complete")), 279.0f, 79.0f);
    buyInactive->SetVisible(false);
    buyActive->SetVisible(false);
    gemIcon->SetVisible(false);
    priceText->SetVisible(false);
    return;
  }
  maxed = false;
  const int gems = map && map->progress ? map->progress->getGems() : 0;
  // This comparison uses the record's gems and only drives the display; click decides by the
  // purse's count.
  affordable = gems >= step->cost_r;
  if (affordable) {
    priceText->SetColor(kWhite);
  } else {
    priceText->SetColor(kTooDear);
    buyActive->SetVisible(false);
  }
  setSnapped(*priceText, std::to_wstring(step->cost_r), 750.0f, 60.0f);
  setSnapped(*descriptionText, strings->get(upgradeKey(upgrade->id, L"step" + std::to_wstring(next))), 279.0f, 79.0f);
}

// Plates keep their layers while scrolled under the header or footer, so the band is tested first:
// a button reaching up to y 160 can't be hit there. The band's limits count as inside, the
// button's edges don't.
bool ShopItemPlate::hitsBuyButton(float x, float y) const {
  if (y < kBandTop || y > kBandBottom) return false;
  const math::Point2 centre = buyButtonCentre();
  return std::fabs(x - centre.x) < buttonW / 2.0f && std::fabs(y - centre.y) < buttonH / 2.0f;
}

math::Point2 ShopItemPlate::buyButtonCentre() const {
  math::Point2 centre(root->GetPosition().x + buyButton->GetPosition().x,
                      root->GetPosition().y + buyButton->GetPosition().y);
  // The list's position carries the scroll offset; a plate without a list is measured from its own
  // position alone.
  if (const layer::Layer* list = root->GetParent()) {
    centre.x += list->GetPosition().x;
    centre.y += list->GetPosition().y;
  }
  return centre;
}

void ShopItemPlate::hover(float x, float y) {
  if (maxed) return;
  buttonHover = hitsBuyButton(x, y);
  buyActive->SetVisible(buttonHover);
}

void ShopItemPlate::update(float dt) {
  if (buttonHover) {
    // Reaching 0.9 takes 0.2 seconds, the way back to 1.0 half as long.
    buttonScale = std::max(buttonScale - dt * 0.5f, 0.9f);
  } else {
    buttonScale = std::min(buttonScale + dt, 1.0f);
  }
  buyButton->SetScale(buttonScale, buttonScale);
}

// The result says whether the button was hit, not whether anything was bought: a maxed or too dear
// upgrade also returns true.
bool ShopItemPlate::click(float x, float y) {
  if (!hitsBuyButton(x, y)) return false;
  qz::SoundTags::Instance()->play(L"simple");
  if (maxed) return true;
  // The step and its price are looked up again at the click instead of relying on what the last
  // refresh stored.
  const int next = nextStep();
  const UpgradeStep* step = upgrade->step(next);
  if (step && map && map->progress && map->purse && map->purse->gems >= step->cost_r) {
    // The level is recorded before refresh, which reads it back to light the new star and find the
    // next price. The save follows both the new level and the payment.
    map->progress->setUpgradeLevel(upgrade->id, next);
    map->purse->spendGems(step->cost_r);
    tutorialEvent(L"shop_upgrade_bought");
    refresh();
    map->progress->save();
  }
  // Reached after a refused purchase too, though not for a maxed plate, which has already
  // returned.
  if (map && map->hud) map->hud->refreshTopWindow();
  return true;
}
