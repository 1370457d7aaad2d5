#pragma once
// Every definition record of the level: units, towers and ammunition (and
// the spells' records), looked up by id. Built from the "data" element the
// sheet converter fills; every reload deletes the old records, so a record
// taken earlier must not outlive a reload.
#include "Level/TDProto.h"

#include <memory>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class TDProtoTable {
 public:
  explicit TDProtoTable(const tinyxml2::XMLElement* data, const AnimSetResolver& resolveSet = nullptr);

  // Appends the rows of "units", then "towers", then "ammo".
  void load(const tinyxml2::XMLElement* data, const AnimSetResolver& resolveSet = nullptr);
  void clear() { records.clear(); }

  // Units first, then towers, then ammunition; in a section the later row
  // of the sheet first; a record before its tiers. Null when none matches.
  const TDProto* find(int id) const;

  // Top-level records in lookup order.
  std::vector<std::unique_ptr<TDProto>> records;
};
