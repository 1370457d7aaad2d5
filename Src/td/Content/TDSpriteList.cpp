/*
 * Owns a group of sprites, updates and draws them in the order they were added, and deletes each
 * one right after the update that ends its life.
 */
#include "Content/TDSpriteList.h"

#include "Util/ListHelpers.h"

TDSpriteList::~TDSpriteList() { deleteAll(sprites); }

void TDSpriteList::add(TDSprite* sprite) {
  if (sprite) sprites.push_back(sprite);
}

void TDSpriteList::update(float dt) {
  // The index moves on only past a living sprite: after an erase the next sprite slides into the
  // same place and still gets its update in this pass.
  for (size_t i = 0; i < sprites.size();) {
    TDSprite* sprite = sprites[i];
    sprite->update(dt);
    if (sprite->isAlive()) {
      ++i;
      continue;
    }
    sprites.erase(sprites.begin() + static_cast<std::ptrdiff_t>(i));
    delete sprite;
  }
}

void TDSpriteList::draw(render::Graphics& graphics) {
  for (TDSprite* sprite : sprites) sprite->draw(graphics);
}
