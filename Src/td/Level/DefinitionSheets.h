#pragma once
// The three definition sheets ("td/towers_sheet.csv", "td/units_sheet.csv",
// "td/ammo_sheet.csv") as one XML tree, and the proto table read from it.
// Columns are named by each sheet's header line, in any order.
#include "Level/TDProto.h"

#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

class TDProtoTable;

// Appends the sheet's rows to `section` as "unit" elements: a top-level row
// goes first (so the section lists them in reverse file order), a tier row
// last under its parent's element.
void sheetToXml(const std::wstring& path, tinyxml2::XMLElement* section, tinyxml2::XMLDocument& document);
// The first direct child of the section whose "id" (absent: 0) is id.
tinyxml2::XMLElement* findRowById(int id, tinyxml2::XMLElement* section);

// "data" with its sections "towers", "units" and "ammo", filled from the
// three sheets; the document owns it.
tinyxml2::XMLElement* buildDefinitionTree(tinyxml2::XMLDocument& document);

// A new table, or `existing` emptied and refilled (the object stays, so
// whoever holds it keeps a valid table; its old records are gone).
TDProtoTable* loadDefinitionSheets(TDProtoTable* existing, const AnimSetResolver& resolveSet = nullptr);
