/*
 * Handles copying and destruction of frames so that a picture is deleted only by an entry marked
 * as its owner, and supplies the comparison for sorting by drawOrder.
 */
#include "Content/TDFrameEntry.h"

#include "Ostrane/Core/Render/Image.h"

// Members are copied by hand: a field added to the class must be added here too, or copies keep
// its default.
TDFrameEntry::TDFrameEntry(const TDFrameEntry& other)
    : shader(other.shader), ownsPicture(false), picture(other.picture), name(other.name), additive(other.additive),
      mirrored(other.mirrored), x(other.x), y(other.y), w(other.w), h(other.h), drawOrder(other.drawOrder),
      transform(other.transform), depth(other.depth), userData(other.userData), emitter(other.emitter),
      visible(other.visible) {
  for (int i = 0; i < 4; ++i) {
    colour[i] = other.colour[i];
    tint[i] = other.tint[i];
  }
}

TDFrameEntry::~TDFrameEntry() {
  // Since copies do not own the picture, the owning entry has to outlive them.
  if (ownsPicture) delete picture;
}

bool byDrawOrder(const TDFrameEntry* a, const TDFrameEntry* b) { return a->drawOrder < b->drawOrder; }
