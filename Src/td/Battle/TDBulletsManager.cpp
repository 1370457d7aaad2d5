/*
 * Keeps the shots from firing until they are spent. update first moves them and only then deletes
 * the dead ones, so no bullet disappears while another is being updated. Bullets hold plain
 * pointers to towers and units, so removeTowerBullets and forgetUnit must run before those objects
 * are deleted. draw changes nothing in the list.
 */
#include "Battle/TDBulletsManager.h"

#include "Battle/BattleHost.h"
#include "Battle/TDBullet.h"
#include "Battle/TDModifier.h"
#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Content/AnimSet.h"
#include "Content/AnimationPlayer.h"
#include "Content/TDEmitter.h"
#include "Level/TDProto.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"

#include <algorithm>

TDBulletsManager::~TDBulletsManager() { clear(); }

void TDBulletsManager::add(TDBullet* bullet) {
  if (!bullet) return;
  if (bullet->tower) {
    if (const TDProto* ammo = bullet->ammo()) {
      if (!ammo->onFire.empty()) {
        mHost->startFiringEffect(ammo->onFire, bullet->x, bullet->y, bullet->tower->facing - 180.0f);
      }
      std::string trail = ammo->onAmmo;
      // A carriage return left at the end of the record's text would otherwise become part of the
      // effect's name.
      if (!trail.empty() && trail.back() == '\r') trail.pop_back();
      if (!trail.empty()) {
        bullet->trail = std::make_unique<TDEmitter>(trail);
        // The trail may have no emitter; moveTrail and draw check for that as well.
        if (bullet->trail->emitter) {
          bullet->trail->emitter->SetPosition(math::Point2(bullet->x, bullet->y), 1);
          bullet->trail->emitter->SetState(render::ParticlePlaying);
        }
      }
    }
  }
  bullets.push_back(bullet);
}

void TDBulletsManager::update(float dt) {
  // Bullets added during the pass (a spell's split) update from the next
  // frame on.
  const size_t count = bullets.size();
  // The second bound matters if an update shortens the list during the pass.
  for (size_t i = 0; i < count && i < bullets.size(); ++i) bullets[i]->update(dt);
  std::vector<TDBullet*> kept;
  kept.reserve(bullets.size());
  for (TDBullet* bullet : bullets) {
    if (bullet->alive) {
      kept.push_back(bullet);
      continue;
    }
    // A tower in Holding is freed by the end of its bullet. This has to be read before the bullet
    // is deleted.
    if (bullet->tower && bullet->tower->state == TDTower::Holding) {
      bullet->tower->state = TDTower::Idle;
      bullet->tower->animTime = 0.0f;
    }
    delete bullet;
  }
  bullets.swap(kept);
}

void TDBulletsManager::removeTowerBullets(TDTower* tower) {
  // Keeps the firing order of the rest and, unlike remove_if, leaves the unwanted pointers whole
  // at the end, where they can still be deleted.
  auto gone = std::stable_partition(bullets.begin(), bullets.end(),
                                    [tower](const TDBullet* bullet) { return bullet->tower != tower; });
  for (auto it = gone; it != bullets.end(); ++it) delete *it;
  bullets.erase(gone, bullets.end());
  if (TDWaveManager* waves = mHost->battleWaves()) {
    for (TDUnit* unit : waves->units) {
      // Modifiers keep the tower as their source, even when the bullet that brought them is long
      // gone.
      for (TDModifier* modifier : unit->modifiers) modifier->onObjectRemoved(tower);
    }
  }
}

void TDBulletsManager::forgetUnit(TDUnit* unit) {
  for (TDBullet* bullet : bullets) {
    // The bullet lives on without a target: a homing shot blasts at its next update, and a lobbed
    // one that is still rising just ends.
    if (bullet->target == unit) bullet->target = nullptr;
    auto& hit = bullet->unitsHit;
    // A stale entry could later match a new unit created at the same address.
    hit.erase(std::remove(hit.begin(), hit.end(), unit), hit.end());
  }
}

void TDBulletsManager::clear() {
  for (TDBullet* bullet : bullets) delete bullet;
  bullets.clear();
}

void TDBulletsManager::draw(render::Graphics& graphics) const {
  graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  for (TDBullet* bullet : bullets) {
    // Drawn before the tower check, so a spell's trail shows too.
    if (bullet->trail && bullet->trail->emitter) graphics.DrawParticles(bullet->trail->emitter.get());
    if (!bullet->tower) continue;
    const TDProto* ammo = bullet->ammo();
    if (!ammo) continue;
    graphics.SetBlendMode(render::BlendAlpha);
    const AnimSet* set = ammo->animSet;
    if (!set) continue;
    if (set->animated) {
      // Only the lobbed shot has its own animation; other shots of an
      // animated set show nothing.
      if (bullet->animation) bullet->animation->draw(graphics, bullet->x, bullet->y, bullet->heading);
      continue;
    }
    const TDFrameList& root = set->frames("");
    if (root.empty() || !root.front()->picture) continue;
    // A still picture is placed without the heading; only the animated shot above turns along its
    // flight.
    auto param = graphics.DrawImage(root.front()->picture).Translate(math::Point2(bullet->x, bullet->y));
    param->mAlignX = 2;
    param->mAlignY = 2;
  }
}
