/*
 * Keeps the loaded records in one list that find scans from the front. Because load appends, a
 * reload has to call clear first, or find goes on returning the old record for an id that occurs
 * twice.
 */
#include "Level/TDProtoTable.h"

#include <tinyxml2.h>

TDProtoTable::TDProtoTable(const tinyxml2::XMLElement* data, const AnimSetResolver& resolveSet) {
  load(data, resolveSet);
}

void TDProtoTable::load(const tinyxml2::XMLElement* data, const AnimSetResolver& resolveSet) {
  if (!data) return;
  for (const char* section : {"units", "towers", "ammo"}) {
    const tinyxml2::XMLElement* rows = data->FirstChildElement(section);
    if (!rows) continue;
    for (const tinyxml2::XMLElement* row = rows->FirstChildElement(); row; row = row->NextSiblingElement()) {
      // Each row's child elements become its tiers, which find searches right after the row
      // itself.
      records.push_back(TDProto::loadFromXML(row, true, resolveSet));
    }
  }
}

const TDProto* TDProtoTable::find(int id) const {
  for (const auto& record : records) {
    if (record->id == id) return record.get();
    for (const auto& tier : record->tiers) {
      if (tier->id == id) return tier.get();
    }
  }
  return nullptr;
}
