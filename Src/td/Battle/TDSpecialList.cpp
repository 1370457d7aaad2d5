/*
 * Owns the dropped specials of a level and deletes each one whose own update leaves it no longer
 * alive. A pointer from specialAt() therefore holds only until the next update() or clear().
 */
#include "Battle/TDSpecialList.h"

#include "Battle/TDTowerSpecial.h"

TDSpecialList::~TDSpecialList() { clear(); }

void TDSpecialList::add(TDTowerSpecial* special) {
  if (special) specials.push_back(special);
}

void TDSpecialList::update(float dt) {
  for (size_t i = 0; i < specials.size();) {
    specials[i]->update(dt);
    if (specials[i]->alive) {
      ++i;
      continue;
    }
    delete specials[i];
    specials.erase(specials.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TDSpecialList::setStateAll(int n) {
  for (TDTowerSpecial* special : specials) special->setState(n);
}

TDTowerSpecial* TDSpecialList::specialAt(float x, float y) const {
  for (TDTowerSpecial* special : specials) {
    if (special->state != TDTowerSpecial::Waiting) continue;
    const float dx = special->x - x, dy = special->y - y;
    if (dx * dx + dy * dy < 1200.0f) return special;
  }
  return nullptr;
}

void TDSpecialList::draw(render::Graphics& graphics) const {
  for (const TDTowerSpecial* special : specials) special->draw(graphics);
}

void TDSpecialList::clear() {
  // The list is emptied before the deletes, so code reached from a destructor finds no
  // half-deleted entries in it.
  std::vector<TDTowerSpecial*> gone;
  gone.swap(specials);
  for (TDTowerSpecial* special : gone) delete special;
}
