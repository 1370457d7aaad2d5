// The ring menu's drawing: the range display, then the items with their
// feature icons and prices at the places the last layout gave them.
#include "Hud/RadialMenu.h"

#include "Content/TDFrameEntry.h"
#include "Hud/LevelUiPictures.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDProto.h"

#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"

#include <cmath>

namespace {

void drawCentred(render::Graphics& graphics, const render::Image* picture, float x, float y, float scale = 1.0f) {
  // Pictures that were not found arrive here as null and are skipped.
  if (!picture) return;
  math::Transform2D place;
  place.Scale(scale, scale);
  place.Translate(x, y);
  auto draw = graphics.DrawImage(picture).Transform(place);
  draw->mAlignX = 2;
  draw->mAlignY = 2;
}

// Widens char by char, which is right for ASCII only; the captions made by buySpotCaption hold
// nothing else.
std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

} // namespace

void RadialMenu::drawCircle(render::Graphics& graphics, float x, float y, float r) {
  // The circle is 36 chords of 10 degrees. At a radius of 100 a chord strays from the true circle
  // by about 0.4 px.
  for (int degrees = 0; degrees < 360; degrees += 10) {
    const float a = ringRadians(static_cast<float>(degrees));
    const float b = ringRadians(static_cast<float>(degrees + 10));
    graphics.DrawLine(math::Point2(x + std::sin(a) * r, y + std::cos(a) * r),
                      math::Point2(x + std::sin(b) * r, y + std::cos(b) * r));
  }
}

void RadialMenu::drawRangeAt(render::Graphics& graphics, float x, float y, float pictureScale, bool withCircles,
                             float r1) {
  const LevelUiPictures* pictures = mHost.menuPictures();
  graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  if (pictures) drawCentred(graphics, pictures->radius, x, y, pictureScale);
  if (!withCircles) return;
  // The fraction of the timer restarts the ring every second. At 2.25 s f is 0.25, so with r1 =
  // 160 the ring has a radius of 45 and an alpha of 0.75.
  const float f = timer - std::floor(timer);
  graphics.SetColor(0.71f, 0.63f, 0.31f, 1.0f);
  drawCircle(graphics, x, y, r1);
  graphics.SetColor(0.0f, 0.36f, 0.125f, 1.0f - f);
  drawCircle(graphics, x, y, r1 * 1.125f * f);
  // Colour is state of the graphics object; white keeps later pictures untinted.
  graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void RadialMenu::drawRange(render::Graphics& graphics) {
  if (state == Closing || !spotFrame) return;
  const float x = spotFrame->x + spotFrame->w / 2.0f;
  const float y = spotFrame->y + spotFrame->h / 2.0f;
  TDSpot* spot = SpotSpriteSet::spotOf(spotFrame);
  // The spot scales the range of what stands on it; without a spot the range shrinks to nothing.
  const float m = spot ? spot->values.peekFloat("radius_mult") : 0.0f;
  if (kind == TowerMenu) {
    drawTowerRange(graphics, x, y, m);
  } else if (kind == SpotMenu && hoveredValue > 0) {
    for (const RadialMenuItem* item : items) {
      if (item->value != hoveredValue || !item->record) continue;
      const float r = item->record->r;
      // The record's r acts as a diameter here. The picture is 336 px across, so r = 168 with m =
      // 1 scales it by 0.5 to 84 px in radius, the same as the circle's 168 * 0.5.
      drawRangeAt(graphics, x, y, r * m / 336.0f, true, r * 0.5f * m);
      break;
    }
  }
}

void RadialMenu::draw(render::Graphics& graphics) {
  if (!visible) return;
  // The range comes first so that the items are drawn over it.
  drawRange(graphics);
  if (tower && state != Closing) drawTowerPreview(graphics);
  if (items.empty()) {
    // A menu built without items hides itself at its first draw, and hitTest then gives -1.
    visible = false;
    return;
  }
  const resource::ResourceHandle<render::Font> font = mHost.menuFont();
  // A font that is not loaded is not set, leaving the one the graphics object already has.
  if (font && font->IsLoaded()) graphics.mFont = font.Get();
  const float q = openingFactor();
  for (RadialMenuItem* item : items) drawItem(graphics, *item, q);
  graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void RadialMenu::drawItem(render::Graphics& graphics, RadialMenuItem& item, float q) {
  const LevelUiPictures* pictures = mHost.menuPictures();
  float x = 0.0f, y = 0.0f;
  itemCentre(item, q, x, y);
  // The opening factor serves twice: it moves the item out from the centre and fades its icon in.
  graphics.SetColor(1.0f, 1.0f, 1.0f, q);
  if (pictures && item.record) {
    const TDProto& record = *item.record;
    // Records with 1 or 2 stars show the general level picture; others show the icon of their own
    // id.
    render::Image* icon = record.stars == 1   ? pictures->lvl2
                          : record.stars == 2 ? pictures->lvl3
                                              : pictures->towerIcon(record.id);
    drawCentred(graphics, icon, x, y);
    // The features fan out from left to right under the item.
    const std::vector<render::Image*> features = pictures->featureIcons(record.addonList);
    // One more gap than icons keeps the row off both ends of the half circle. Three icons get s =
    // 45 and angles 315, 360 and 405, which puts them about 25 px left, centred and 25 px right; a
    // single icon sits at 360, straight under the item.
    const float s = 180.0f / static_cast<float>(features.size() + 1);
    for (size_t k = 0; k < features.size(); ++k) {
      const float b = ringRadians(270.0f + s * static_cast<float>(k + 1));
      drawCentred(graphics, features[k], x + std::sin(b) * 35.0f, y + std::cos(b) * 35.0f);
    }
  } else if (pictures) {
    // Without a record the kind of menu decides the picture; the item's value is not consulted.
    drawCentred(graphics, kind == BuySpotMenu ? pictures->buy : pictures->sell, x, y);
  }

  const float a = ringRadians(item.angle);
  math::Transform2D textPlace;
  textPlace.Translate(centreX + std::sin(a) * kRadius * q, centreY + std::cos(a) * kRadius * q - 30.0f);
  const int money = mHost.menuMoney();
  if (item.record) {
    // The fraction is cut before both the comparison and the display, so the colour agrees with
    // the number shown: a price of 74.9 reads "$74" and is affordable with 74. A level-up menu
    // takes the tier's cost from the record instead of the item's price.
    const int n = static_cast<int>(std::trunc(kind == LevelUpMenu ? item.record->tierCost : item.price));
    if (money < n) {
      graphics.SetColor(0.94f, 0.44f, 0.44f, 1.0f);
    } else {
      graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    drawPriceText(graphics, item, L"$" + std::to_wstring(n), textPlace);
    graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  }
  if (!item.caption.empty()) {
    const TDSpot* spot = SpotSpriteSet::spotOf(spotFrame);
    // Both currencies must suffice; being short of either one is enough to refuse.
    const bool cannotPay = spot && (money < spot->cost_gold || mHost.menuGems() < spot->cost_real);
    // The red warning waits until the menu is fully open; during the fades the caption stays
    // white.
    if (state == Open && cannotPay) {
      graphics.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    } else {
      graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    drawPriceText(graphics, item, widen(item.caption), textPlace);
    graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  }
}

void RadialMenu::drawPriceText(render::Graphics& graphics, RadialMenuItem& item, const std::wstring& text,
                               const math::Transform2D& place) {
  AttributedText& line = item.priceText;
  // The built line is kept between draws. Empty chunks mark one not built yet; otherwise only a
  // different text triggers a rebuild, so a change of font or pictures alone does not show.
  if (line.chunks.empty() || line.text != text) {
    line.font = mHost.menuFont();
    if (const LevelUiPictures* pictures = mHost.menuPictures()) {
      // The pictures for the two signs are registered before build, which lays the text out with
      // them.
      line.addImage(L'$', pictures->contextMoney);
      line.addImage(L'#', pictures->contextGem);
    }
    line.text = text;
    line.build();
  }
  line.draw(graphics, place);
}
