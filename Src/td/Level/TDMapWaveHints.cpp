// The wave hints in the level: the wave manager adds and clears them, the
// level draws their pictures and countdown texts, and a press on one calls
// the waves early for the time it saves.
#include "Level/TDMap.h"

#include "Battle/TDFloatingTexts.h"
#include "Battle/TDMapBattleHost.h"
#include "Battle/TDWaveManager.h"
#include "Content/LocalStrings.h"
#include "Content/SoundTags.h"
#include "Content/TDFrameEntry.h"
#include "Hud/HudFonts.h"
#include "Hud/WaveHints.h"
#include "Level/TDPoint.h"

#include "Ostrane/Core/Render/Graphics.h"

#include <cmath>

// Hints share one end time, set through the battle host, and it is compared with the wave clock
// for the countdown text, for the bonus of an early call and for clearing hints that are due.
// Pictures and texts are drawn apart: pictures become entries in the front draw list, texts go
// straight to the graphics.
void TDMap::deleteWaveHints() {
  if (waveHints) waveHints->clear();
}

void TDMap::drawWaveHintFrames() {
  if (!waveHints) return;
  for (const auto& hint : waveHints->hints) {
    // The list gets a copy, so the transform set here leaves the stored hint as it was.
    TDFrameEntry* copy = new TDFrameEntry(*hint);
    float x = 0.0f, y = 0.0f;
    WaveHints::pictureCentre(*hint, x, y);
    copy->transform.Reset();
    copy->transform.Translate(x, y);
    drawListFront.push_back(copy);
  }
}

void TDMap::drawWaveHintTexts(render::Graphics& graphics) {
  if (!waveHints || waveHints->empty() || !waveManager) return;
  // Rounded toward zero: 4.9 left shows 4, and under 1 the number gives way to the "incoming"
  // text.
  const int n = static_cast<int>(std::trunc(waveHints->endTime - waveManager->waveClock));
  LocalStrings* strings = LocalStrings::Instance();
  const std::wstring text = n != 0 ? strings->get(L"game_nextwave") + std::to_wstring(n) : strings->get(L"game_incoming");
  const resource::ResourceHandle<render::Font> font = rootBoardFont(L"main_42_3");
  if (!font || !font->IsLoaded()) return;
  graphics.mFont = font.Get();
  graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  for (size_t i = 0; i < waveHints->hints.size(); ++i) {
    const TDFrameEntry& hint = *waveHints->hints[i];
    // Low hints get their text above the picture, each 25 higher than the last: with h 60, index 1
    // is shifted by -60 - 15 - 25 = -100.
    const float shift = hint.y > 700.0f ? -hint.h - 15.0f - 25.0f * static_cast<float>(i) : 0.0f;
    const bool left = hint.x <= 600.0f;
    // The text stands 32 beyond the picture's edge, on the right for a left-hand hint: x 100 and w
    // 80 give 100 + 40 + 32 = 172.
    const float x = left ? hint.x + hint.w / 2.0f + 32.0f : hint.x - hint.w / 2.0f - 32.0f;
    auto draw = graphics.DrawText(text).Translate(
        math::Point2(mapScale * x + mapOffset.x, mapScale * (hint.y + shift) + mapOffset.y));
    draw->mAlignX = left ? 0 : 1;
    draw->mAlignY = 2;
  }
}

void TDMap::callWavesEarly(float mapX, float mapY) {
  tutorialEvent(L"wave_forced");
  qz::SoundTags::Instance()->play(L"simple");
  // Two coins per unit of time saved, rounded toward zero: 7.4 left pays 14. Worked out before
  // setWaveTime and clear, because it reads the clock and the hints' end time.
  const int bonus = static_cast<int>(std::trunc((waveHints->endTime - waveManager->waveClock) * 2.0f));
  purse->addMoney(bonus);
  waveManager->setWaveTime(waveHints->endTime);
  // The money is already paid here, so a null floating text costs the player just the message.
  if (TDFloatingText* text = floatingTexts->add(mapX, mapY, 4)) text->text = L"+ " + std::to_wstring(bonus);
  waveHints->clear();
}

void TDMapBattleHost::clearWaveHintsDue(float waveClock) {
  WaveHints* hints = mMap.waveHints;
  if (hints && !hints->empty() && hints->endTime <= waveClock) hints->clear();
}

void TDMapBattleHost::addWaveHint(const TDPoint* point) {
  if (mMap.waveHints && point) mMap.waveHints->addHint(point->x, point->y);
}

void TDMapBattleHost::setWaveHintsEnd(float time) {
  if (mMap.waveHints) mMap.waveHints->endTime = time;
}
