/*
 * Builds the spots from a level's XML and works out where their frames and bonus icons go. Prices,
 * type and bonuses come from the named values, the place from the element's attributes.
 */
#include "Level/TDSpot.h"

#include "Level/LevelNumbers.h"
#include "Level/LevelXml.h"

TDSpot::TDSpot(const tinyxml2::XMLElement* element) : values(element) {
  cost_gold = truncToInt32(values.getFloat("cost_gold"));
  cost_real = truncToInt32(values.getFloat("cost_real"));
  type = truncToInt32(values.getFloat("type"));
  x = floatAttribute(element, "x");
  y = floatAttribute(element, "y");
  // One price other than zero is enough to lock the spot until makeFree. The prices are already
  // cut to integers, so 0.5 counts as free.
  free = cost_gold == 0 && cost_real == 0;
}

int32_t TDSpot::prebuiltTowerId() { return truncToInt32(values.getFloat("tower_id")); }

TDSpotList::~TDSpotList() { deleteSpotList(*this); }

void TDSpotList::load(const tinyxml2::XMLElement* spots) {
  if (!spots) return;
  for (const tinyxml2::XMLElement* e = spots->FirstChildElement("spot"); e; e = e->NextSiblingElement())
    push_back(new TDSpot(e));
}

void deleteSpotList(TDSpotList& list) {
  // The list holds plain pointers, so the spots are deleted before the list is emptied; a second
  // call finds nothing to delete.
  for (TDSpot* spot : list) delete spot;
  list.clear();
}

std::vector<SpotIcon> spotIcons(TDSpot& spot) {
  std::vector<SpotIcon> icons;
  if (spot.values.getFloat("radius_mult") != 1.0f) icons.push_back(SpotIcon::Radius);
  if (spot.values.getFloat("damage_mult") != 1.0f) icons.push_back(SpotIcon::Damage);
  if (spot.values.getFloat("income_mult") != 1.0f) icons.push_back(SpotIcon::Income);
  return icons;
}

SpotRect spotFrameRect(const TDSpot& spot, float w, float h) {
  // A spot at x 100 with a picture 25 wide gives 87.5, cut to 87.
  return SpotRect{static_cast<float>(truncToInt32(spot.x - w / 2.0f)),
                  static_cast<float>(truncToInt32(spot.y - h / 2.0f)), w, h};
}

SpotRect spotIconRect(const SpotRect& frame, int index, int count, float w, float h) {
  const float k = static_cast<float>(count - 1);
  // With the centre at 100, two icons get 83.5 and 116.5, cut to 83 and 116; three get 67, 100 and
  // 133.
  const float x = frame.x + frame.w / 2.0f - 33.0f * k / 2.0f + 33.0f * static_cast<float>(index);
  return SpotRect{static_cast<float>(truncToInt32(x)), frame.y + frame.h / 2.0f + 25.0f, w, h};
}
