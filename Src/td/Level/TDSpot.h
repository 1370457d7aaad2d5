#pragma once
// A build spot: a place of the level where a tower may stand, free or
// locked behind a price in money and gems, with bonuses for its tower and
// maybe a tower standing on it from the start. This is the spot's data;
// its pictures are made by the level's picture set.
#include "Level/NamedValues.h"

#include <cstdint>
#include <vector>

class TDFrameEntry;

class TDSpot {
 public:
  TDSpot() = default;
  // The named values, the prices and the type from them, then "x" and "y".
  explicit TDSpot(const tinyxml2::XMLElement* element);

  // Bought now, or owned from an earlier play.
  void makeFree() { free = true; }
  // "tower_id" rounded toward zero; 0 means none.
  int32_t prebuiltTowerId();

  int32_t cost_gold = 0;
  int32_t cost_real = 0;
  int32_t type = 0;
  NamedValues values;
  std::vector<TDFrameEntry*> icons; // not owned: the draw list owns them
  float x = 0.0f;
  float y = 0.0f;
  bool free = true;
};

class TDSpotList : public std::vector<TDSpot*> {
 public:
  TDSpotList() = default;
  TDSpotList(const TDSpotList&) = delete;
  TDSpotList& operator=(const TDSpotList&) = delete;
  ~TDSpotList();

  // Appends one spot per element from the first child named "spot" on,
  // whatever the tags of the siblings after it.
  void load(const tinyxml2::XMLElement* spots);
};

void deleteSpotList(TDSpotList& list);

// The bonus icons under a spot, in this order, each shown when its value
// is not 1 (an absent value reads 0 and shows).
enum class SpotIcon { Radius, Damage, Income };
std::vector<SpotIcon> spotIcons(TDSpot& spot);

struct SpotRect {
  float x, y, w, h;
};
// The spot frame's rectangle for a picture of w x h, centred on the spot,
// its corner rounded toward zero.
SpotRect spotFrameRect(const TDSpot& spot, float w, float h);
// The corner of icon `index` of `count` under the frame: 33 pixels apart,
// spread about the frame's centre line, 25 below its centre.
SpotRect spotIconRect(const SpotRect& frame, int index, int count, float w, float h);
