/*
 * Keeps a row of plates around a current page and a signed pixel offset, which together give the
 * drawn x of a plate. startDrag and drag move the offset with the pointer, release chooses the
 * page to land on, and update slides the offset back to zero. motion tells the stages apart: 0 at
 * rest, 1 dragged, 2 with the offset falling to zero, 3 with it rising to zero. Drag starts, page
 * turns and settling go out through delegates that may be unset.
 */
#include "Screens/EpisodeCarousel.h"

#include "Content/LocalStrings.h"
#include "Content/TDFrameEntry.h"
#include "Hud/HudFonts.h"

#include "Ostrane/Core/Render/Graphics.h"

#include <algorithm>
#include <cmath>

namespace {

const float kCentreX = 512.0f;
const float kCentreY = 384.0f;
// Pixels a second a released plate slides back or on.
const float kSlideSpeed = 800.0f;
const float kFlickSeconds = 0.3f;

void drawCentred(render::Graphics* graphics, const TDFrameEntry* frame, float s, float x, float y) {
  if (!frame || !frame->picture) return;
  auto param = graphics->DrawImage(frame->picture).Scale(s);
  param->mAlignX = 2;
  param->mAlignY = 2;
  param.mTransform.Translate(x, y);
}

void drawText(render::Graphics* graphics, const std::wstring& text, float wrap, float s, float x, float y) {
  auto param = graphics->DrawText(text, wrap, 0.0f, 3, true).Scale(s);
  param->mAlignX = 2;
  param->mAlignY = 2;
  param.mTransform.Translate(x, y);
}

} // namespace

EpisodeCarousel::EpisodeCarousel(int startPage) : page(startPage) {}

EpisodeCarousel::~EpisodeCarousel() = default;

void EpisodeCarousel::addPlate(EpisodePlate plate) { plates.push_back(std::move(plate)); }

// The max is applied last, so without plates the min gives -1 and the page still becomes 0.
void EpisodeCarousel::clampPage() { page = std::max(0, std::min(page, count() - 1)); }

void EpisodeCarousel::startDrag(float x, float y) {
  motion = 1;
  time = 0.0f;
  lastPoint = math::Point2(x, y);
  tellDragStarted();
}

void EpisodeCarousel::drag(float x, float y) {
  if (motion != 1) return;
  // Moving the pointer left from 500 to 470 adds 30, and plateX subtracts the offset, so the
  // plates follow the pointer.
  offset += lastPoint.x - x;
  lastPoint = math::Point2(x, y);
  const float reach = static_cast<float>(count() - 1) * pageWidth;
  offset = std::max(-reach, std::min(offset, reach));
  // Nothing lies before the first plate or after the last.
  if ((offset < 0.0f && page == 0) || (offset > 0.0f && page >= count() - 1)) offset = 0.0f;
}

void EpisodeCarousel::release() {
  if (offset == 0.0f) {
    motion = 0;
    tellSettled();
    return;
  }
  // By default the offset returns to zero from its own side; a page turn below reverses the
  // direction.
  motion = offset > 0.0f ? 2 : 3;
  const bool flick = time < kFlickSeconds;
  if (offset > pageWidth / 4.0f || (flick && offset > 0.0f)) {
    if (page + 1 < count()) {
      ++page;
      tellPage();
    } else if (!flick || offset > pageWidth / 4.0f) {
      // Held past the last plate: it slides back.
      return;
    }
    motion = 3;
    // Page and offset change together so that nothing jumps. From page 1 at offset 100, plate 2
    // stands at 512 + 320 - 100 = 732; on page 2 the offset is -220 and the plate is still at 732.
    offset -= pageWidth;
  } else if (offset < -pageWidth / 4.0f || (flick && offset < 0.0f)) {
    if (page > 0) {
      --page;
      tellPage();
    } else if (!flick || offset < -pageWidth / 4.0f) {
      return;
    }
    motion = 2;
    offset += pageWidth;
  }
}

void EpisodeCarousel::update(float dt) {
  time += dt;
  if (motion == 2) {
    offset -= kSlideSpeed * dt;
    if (offset < 0.0f) settle();
  } else if (motion == 3) {
    offset += kSlideSpeed * dt;
    if (offset > 0.0f) settle();
  }
}

// The caller must check that a previous plate exists. With page lowered and the offset at 320, the
// old plate starts at 512 and the new one at 192.
void EpisodeCarousel::turnBack() {
  tellDragStarted();
  --page;
  motion = 2;
  offset = pageWidth;
  tellPage();
}

void EpisodeCarousel::turnForward() {
  tellDragStarted();
  ++page;
  motion = 3;
  offset = -pageWidth;
  tellPage();
}

float EpisodeCarousel::plateScale(float x) {
  const float d = std::fabs(kCentreX - x);
  // At 60 px from the centre the scale is 1 - 0.45 * 60 / 120 = 0.775; from 120 px on it stays at
  // 0.55.
  const float reduction = d < 120.0f ? kShrink * d / 120.0f : kShrink;
  return 1.0f - reduction;
}

float EpisodeCarousel::plateX(int index) const {
  return kCentreX + static_cast<float>(index - page) * pageWidth - offset;
}

void EpisodeCarousel::draw(render::Graphics* graphics) {
  if (!graphics) return;
  // graphics takes a plain pointer to the font, so this handle has to live until the loop is done.
  const resource::ResourceHandle<render::Font> font = rootBoardFont(L"main_80");
  const std::wstring newText = LocalStrings::Instance()->get(L"episodeSelectNew");
  render::Font* previousFont = graphics->mFont;
  graphics->mFont = font.Get();
  for (int i = 0; i < count(); ++i) {
    const EpisodePlate& plate = plates[static_cast<size_t>(i)];
    const float x = plateX(i);
    const float s = plateScale(x);
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    drawCentred(graphics, plate.picture.get(), s, x, kCentreY);
    drawCentred(graphics, plate.lock, s, x, kCentreY);
    if (!plate.caption.empty() && graphics->mFont) drawText(graphics, plate.caption, 320.0f, 0.8f * s, x, kCentreY);
    if (plate.badge) {
      const float bx = x + pageWidth * 0.4f * s;
      const float by = kCentreY - 180.0f * s;
      drawCentred(graphics, plate.badge, s, bx, by);
      if (graphics->mFont) drawText(graphics, newText, 270.0f, s, bx, by);
    }
  }
  graphics->mFont = previousFont;
}

void EpisodeCarousel::tellPage() {
  if (pageChanged) pageChanged->Invoke(page);
}

void EpisodeCarousel::tellDragStarted() {
  if (dragStarted) dragStarted->Invoke();
}

void EpisodeCarousel::tellSettled() {
  if (settled) settled->Invoke();
}

// The state is cleared before the callback, so a listener already finds the carousel at rest.
void EpisodeCarousel::settle() {
  offset = 0.0f;
  motion = 0;
  tellSettled();
}
