// The level's own modifier list: its frame steps, its clean-up and the
// developer display of its areas.
#include "Level/TDMap.h"

#include "Battle/ModifierList.h"
#include "Battle/TDModifier.h"

#include "Ostrane/Core/Base/Math/Transform2D.h"
#include "Ostrane/Core/Render/Graphics.h"

void TDMap::updateLevelModifiers(float step) { updateModifierList(modifiers, nullptr, step); }

// The leading :: picks the free function; without it the name would find this member, which takes
// no argument.
void TDMap::deleteInactiveModifiers() { ::deleteInactiveModifiers(modifiers); }

void TDMap::deleteModifiers() { deleteModifierList(modifiers); }

void TDMap::removeModifiersFrom(TDTower* tower) { tellTowerRemoved(modifiers, tower); }

void TDMap::drawDebugModifiers(render::Graphics& graphics) {
  if (!rangeCircle) return;
  for (const TDModifier* modifier : modifiers) {
    // Kind 101 fades with its age: 2 elapsed of a duration of 8 gives 0.75. The duration test also
    // keeps a zero out of the division.
    const float opacity =
        modifier->kind == 101 && modifier->duration > 0.0f ? 1.0f - modifier->elapsed / modifier->duration : 0.5f;
    graphics.SetColor(1.0f, 0.0f, 0.0f, opacity);
    math::Transform2D place;
    // A size of 168 draws the circle picture at half scale.
    place.Scale(modifier->size / 336.0f, modifier->size / 336.0f);
    place.Translate(modifier->x, modifier->y);
    auto draw = graphics.DrawImage(rangeCircle).Transform(place);
    draw->mAlignX = 2;
    draw->mAlignY = 2;
  }
  // Back to opaque white, so that later drawing is not tinted red.
  graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}
