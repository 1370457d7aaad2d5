#pragma once
// Where the units stood when the towers' step began, packed together. Every
// tower scans every unit each step (for targets, for units that block or
// weaken it), and hundreds of units spread over the heap make those scans
// wait on memory. Units move only in their own update, after the towers',
// and the list only grows during the towers' step (a raised or carried unit
// appears at its end): those past the packed ones are read from the unit.
#include <cstddef>
#include <vector>

class TDUnit;

class UnitPlaces {
 public:
  struct Place {
    float x, y;           // NaN for an empty slot: no distance is below a reach
    bool blocksOrWeakens; // the unit's kind blocks or weakens towers
  };

  // Packs the units as they stand; until `drop`, their scans read these.
  void take(const std::vector<TDUnit*>& units);
  void drop() { mPlaces.clear(); }

  // The packed places: units[0 .. size()) when taken, none otherwise.
  size_t size() const { return mPlaces.size(); }
  const Place& operator[](size_t i) const { return mPlaces[i]; }

 private:
  std::vector<Place> mPlaces;
};
