// The level controller's frame: the update in its fixed order on the real
// frame time and the level time, and the painter's list of the level.
#include "Level/TDMap.h"

#include "App/TMobShader.h"
#include "Battle/TDFloatingTexts.h"
#include "Content/AnimationPlayer.h"
#include "Content/TDEmitter.h"
#include "Content/TDFrameEntry.h"
#include "Content/TDSpriteList.h"
#include "Hud/HUD.h"
#include "Level/MapView.h"
#include "Level/SpotSpriteSet.h"

#include "Ostrane/Core/Base/Math/Transform3D.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/RenderTarget.h"

#include <algorithm>
#include <cmath>

namespace {

// Smaller depth is drawn first, so larger depth covers it. Entries of equal depth have no
// guaranteed order, because std::sort is not stable.
bool compareDepth(const TDFrameEntry* a, const TDFrameEntry* b) { return a->depth < b->depth; }

// Play, won, lost, paused, unlock message, gems-for-money dialog: the
// level itself shows in these states.
bool showsLevel(int gameState) {
  switch (gameState) {
  case 0:
  case 1:
  case 2:
  case 4:
  case 11:
  case 21: return true;
  default: return false;
  }
}

// The empty check comes first so that an unnamed frame counts as having no prefix.
bool startsWith(const std::wstring& name, wchar_t c) { return !name.empty() && name[0] == c; }

// Effects whose emitter stopped are destroyed, the rest advance; a held
// one stays until its holder lets it go.
void updateEffects(std::vector<TDEmitter*>& effects, float step) {
  std::vector<TDEmitter*> kept;
  kept.reserve(effects.size());
  for (TDEmitter* effect : effects) {
    // An effect without an emitter counts as stopped. If it is held it is kept but not advanced;
    // otherwise it is destroyed and deleted here.
    const bool playing = effect->emitter && effect->emitter->GetState() == render::ParticlePlaying;
    if (playing || effect->held) {
      if (playing) effect->update(step);
      kept.push_back(effect);
    } else {
      effect->destroy();
      delete effect;
    }
  }
  effects.swap(kept);
}

// The caller owns the copy, so drawLevel can delete it while the sprite set keeps its own frame.
// The old transform is replaced by the frame's centre: x 100 and w 40 give 120.
TDFrameEntry* centredCopy(const TDFrameEntry& frame) {
  TDFrameEntry* copy = new TDFrameEntry(frame);
  copy->transform.Reset();
  copy->transform.Translate(frame.x + frame.w / 2.0f, frame.y + frame.h / 2.0f);
  return copy;
}

} // namespace

void TDMap::update(float dt) {
  if (!artReady) return;
  // With dt 0.016 the step is 0.032 at speed 2 and 0 at speed 0. What takes dt instead keeps
  // moving while the level's time stands still.
  const float step = dt * gameSpeed;
  realFrameTime = dt;
  levelClock += step;
  enemySpotIndicator->step(dt);
  updateSelectedUnit();
  updateContextMenu(dt);
  if (selectedSpell && spellAimEmitter) spellAimEmitter->Update(step);
  if (speedButtonGlow) {
    speedButtonGlow->Update(step);
    // Restarts the glow whenever its emitter has run out, so it loops for as long as it exists.
    if (speedButtonGlow->GetState() == render::ParticleStopped) speedButtonGlow->SetState(render::ParticlePlaying);
  }
  hud->update(dt);
  tutorialUpdate(dt);
  updateEffects(topEffects, step);
  // Tower effects run on real time and are deleted once they stop playing. The survivors are
  // collected apart, so the list is not changed while it is walked.
  std::vector<render::ParticleEmitter*> playing;
  for (render::ParticleEmitter* emitter : towerEffects) {
    if (emitter->GetState() == render::ParticlePlaying) {
      emitter->Update(dt);
      playing.push_back(emitter);
    } else {
      delete emitter;
    }
  }
  towerEffects.swap(playing);

  // Everything below is the level itself: frozen behind every other screen.
  if (gameState != 0) {
    // Runs on each frame outside play, so a ring menu does not stay open behind a pause, a result
    // or another screen.
    closeContextMenu();
    return;
  }
  updateAmbient(step);
  updateDroppedGems(step);
  sprites->update(step);
  purse->update(dt);
  updateBeams(step);
  updateEffects(hitEffects, step);
  floatingTexts->update(step);
  updateBattle(step);
}

void TDMap::draw(render::Graphics* graphics) {
  if (!artReady || !graphics) return;
  // The path layer is redrawn before anything else is, so that the overlay queued by drawLevel
  // shows the current links.
  if (pathLayer && pathLayerDirty) renderPathLayer();
  if (showsLevel(gameState)) drawLevel(*graphics);
  {
    // The block limits the map view to these two draws; the gems and beams that follow are drawn
    // outside it.
    MapView view(*graphics, mapScale, mapOffset);
    floatingTexts->draw(*graphics);
    sprites->draw(*graphics);
  }
  drawDroppedGemsAndBeams(*graphics);
  graphics->SetBlendMode(render::BlendAlpha);
  hud->draw(graphics);
  drawHudWindows(*graphics, 0);
  if (contextMenuClosed()) {
    closeContextMenu();
  } else {
    drawContextMenu(*graphics);
  }
  {
    MapView view(*graphics, mapScale, mapOffset);
    for (render::ParticleEmitter* emitter : towerEffects) graphics->DrawParticles(emitter);
    for (TDEmitter* effect : topEffects) {
      if (effect->emitter) graphics->DrawParticles(effect->emitter.get());
    }
  }
  if (selectedSpell && spellAimEmitter) graphics->DrawParticles(spellAimEmitter);
  if (showsLevel(gameState) && speedButtonGlow) graphics->DrawParticles(speedButtonGlow);
  drawHudWindows(*graphics, 1);
  if (debugWaves) drawWaveSchedule(*graphics);
}

void TDMap::queueLevelFrames() {
  queueBattleFrames();
  for (TDEmitter* effect : hitEffects) {
    if (!effect->emitter) continue;
    const math::Point2 at = effect->emitter->GetPosition();
    TDFrameEntry* entry = new TDFrameEntry();
    // The entry only borrows the emitter, which the effect still owns. Its y serves as depth, so
    // the effect sorts among units and towers.
    entry->emitter = effect->emitter.get();
    entry->depth = at.y;
    entry->transform.Translate(at.x, at.y);
    drawListFront.push_back(entry);
  }
  if (spotSprites) {
    for (TDFrameEntry* frame : spotSprites->drawList) {
      if (frame->visible && (startsWith(frame->name, L'$') || frame->name == L"##")) {
        drawListFront.push_back(centredCopy(*frame));
      }
    }
  }
  // Sorting must come before the insertions below: they place the overlay, spot frames, hints and
  // flying units by position in the list, and a later sort would mix them up.
  std::sort(drawListFront.begin(), drawListFront.end(), compareDepth);
  std::sort(drawListUnits.begin(), drawListUnits.end(), compareDepth);
  if (pathLayer && selectedSpell) {
    TDFrameEntry* overlay = new TDFrameEntry();
    overlay->picture = &pathLayer->mImage;
    overlay->additive = true;
    overlay->transform.Translate(512.0f, 384.0f - viewRect.y);
    // The alpha pulses between 0.2 and 0.4, starting from 0.3 at levelClock 0, about once every
    // 1.26 seconds of level time. At speed 0 it holds still.
    const float a = 0.2f + 0.2f * (std::sin(5.0f * levelClock) + 1.0f) / 2.0f;
    const float tint[4] = {episode == 0 ? 0.804f : 0.0f, episode == 0 ? 0.75f : 0.98f, episode == 0 ? 0.171f : 1.0f,
                           a};
    std::copy(tint, tint + 4, overlay->tint);
    // Goes to the front of the list now, and queueSpotFrames then inserts the plain pictures
    // before it, which leaves the overlay above them and below the sorted entries.
    drawListFront.insert(drawListFront.begin(), overlay);
  }
  queueSpotFrames();
  drawWaveHintFrames();
  drawListFront.insert(drawListFront.end(), drawListUnits.begin(), drawListUnits.end());
  // The pointers now belong to drawListFront, whose entries drawLevel deletes. Left here as well,
  // they would be queued again next frame after being freed.
  drawListUnits.clear();
}

void TDMap::drawLevel(render::Graphics& graphics) {
  graphics.SetBlendMode(render::BlendAlpha);
  queueLevelFrames();
  drawFrontList(graphics);
  // The last entry of the list may have left its shader set, and the overlays must not be drawn
  // with it.
  graphics.SetShader(nullptr);
  drawBattleOverlays(graphics);
  drawSelectedUnit(graphics);
  drawWaveHintTexts(graphics);
  if (debugRadii) drawDebugRadii(graphics);
  // The entries live for one frame only: queued above, drawn, then freed here, so the next call
  // starts from an empty list.
  for (TDFrameEntry* entry : drawListFront) delete entry;
  drawListFront.clear();
  graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  MapView view(graphics, mapScale, mapOffset);
  drawBullets(graphics);
}

void TDMap::queueSpotFrames() {
  if (!spotSprites) return;
  // Plain frames, the spot frames among them, go under everything in the
  // reverse of the list's order; "^" frames over everything.
  std::vector<TDFrameEntry*> under;
  for (TDFrameEntry* frame : spotSprites->drawList) {
    if (!frame->visible) continue;
    if (startsWith(frame->name, L'^')) {
      drawListFront.push_back(centredCopy(*frame));
    } else if (!startsWith(frame->name, L'$') && frame->name != L"##") {
      under.push_back(centredCopy(*frame));
    }
  }
  // Frames listed as A, B, C are drawn C, B, A, so the first in the list ends up on top.
  drawListFront.insert(drawListFront.begin(), under.rbegin(), under.rend());
}

void TDMap::drawFrontList(render::Graphics& graphics) {
  MapView view(graphics, mapScale, mapOffset);
  for (TDFrameEntry* entry : drawListFront) {
    // An emitter entry is drawn from the emitter alone, without the entry's picture, tint or
    // transform. Alpha blending is set again for the entries after it.
    if (entry->emitter) {
      graphics.DrawParticles(entry->emitter);
      graphics.SetBlendMode(render::BlendAlpha);
      continue;
    }
    if (!entry->picture) continue;
    // Set for each picture, so one entry's tint does not reach the next.
    graphics.SetColor(entry->tint[0], entry->tint[1], entry->tint[2], entry->tint[3]);
    if (entry->shader) {
      graphics.SetShader(entry->shader);
      if (TMobShader* mob = dynamic_cast<TMobShader*>(entry->shader)) {
        const math::Point4 colour(entry->colour[0], entry->colour[1], entry->colour[2], entry->colour[3]);
        const math::Point4& held = mob->getColor2();
        // The colour is passed on only when it differs from the one the shader holds, so entries
        // in a row that share a shader and colour do not set it again.
        if (held.x != colour.x || held.y != colour.y || held.z != colour.z || held.w != colour.w) {
          mob->setColor2(colour);
        }
      }
    } else {
      graphics.SetShader(nullptr);
    }
    if (entry->additive) graphics.SetBlendMode(render::BlendAdditive);
    {
      auto draw = graphics.DrawImage(entry->picture).Transform(entry->transform);
      draw->mAlignX = 2;
      draw->mAlignY = 2;
      draw->mFlipX = entry->mirrored;
    }
    if (entry->additive) graphics.SetBlendMode(render::BlendAlpha);
  }
}

void TDMap::drawDebugRadii(render::Graphics& graphics) {
  drawDebugModifiers(graphics);
  // The modifier drawing may leave another colour set, and the towers' circles and ids are to be
  // drawn untinted.
  graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  drawDebugTowers(graphics);
}
