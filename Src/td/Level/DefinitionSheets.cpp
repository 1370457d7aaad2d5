/*
 * Turns the semicolon-separated sheets into one nested XML tree and fills the proto table from it.
 * buildDefinitionTree makes a section per sheet, sheetToXml adds the rows, and
 * loadDefinitionSheets passes the result to the table. The document is local to that call, so the
 * tree ends with it.
 */
#include "Level/DefinitionSheets.h"

#include "Content/SheetRules.h"
#include "Level/TDProtoTable.h"

#include "Ostrane/Core/Base/Tokenizer.h"

#include <tinyxml2.h>

#include <vector>

using tinyxml2::XMLElement;

void sheetToXml(const std::wstring& path, XMLElement* section, tinyxml2::XMLDocument& document) {
  const std::vector<std::string> lines = readSheetLines(path, sheets::kDefinitions);
  if (lines.empty()) return;
  std::vector<std::string> columns;
  base::Tokenizer header(lines[0], ';', false);
  std::string field;
  while (header.Next(field)) columns.push_back(field);

  for (size_t i = 1; i < lines.size(); ++i) {
    XMLElement* row = document.NewElement("unit");
    base::Tokenizer fields(lines[i], ';', false);
    // A short row leaves its last columns unset, and fields beyond the header's columns are
    // dropped.
    for (size_t k = 0; k < columns.size() && fields.Next(field); ++k) {
      // An unnamed column cannot be an attribute.
      if (!columns[k].empty()) row->SetAttribute(columns[k].c_str(), field.c_str());
    }
    const int parent = readIntAttribute(row, "parent", -1);
    // Only rows already placed directly in the section can be found, so a parent has to come
    // before its tiers in the file. A row whose parent is not found is placed at the top level.
    XMLElement* owner = parent == -1 ? nullptr : findRowById(parent, section);
    if (owner) {
      owner->InsertEndChild(row);
    } else {
      section->InsertFirstChild(row);
    }
  }
}

XMLElement* findRowById(int id, XMLElement* section) {
  for (XMLElement* row = section->FirstChildElement(); row; row = row->NextSiblingElement()) {
    // With duplicate ids the first in section order wins, which among top-level rows is the one
    // read last.
    if (readIntAttribute(row, "id", 0) == id) return row;
  }
  return nullptr;
}

XMLElement* buildDefinitionTree(tinyxml2::XMLDocument& document) {
  XMLElement* data = document.NewElement("data");
  XMLElement* towers = document.NewElement("towers");
  XMLElement* units = document.NewElement("units");
  XMLElement* ammo = document.NewElement("ammo");
  sheetToXml(L"td/towers_sheet.csv", towers, document);
  sheetToXml(L"td/units_sheet.csv", units, document);
  sheetToXml(L"td/ammo_sheet.csv", ammo, document);
  // Each insert goes in front of the previous one, so the sections end up as ammo, units, towers.
  data->InsertFirstChild(towers);
  data->InsertFirstChild(units);
  data->InsertFirstChild(ammo);
  document.InsertFirstChild(data);
  return data;
}

TDProtoTable* loadDefinitionSheets(TDProtoTable* existing, const AnimSetResolver& resolveSet) {
  tinyxml2::XMLDocument document;
  const XMLElement* data = buildDefinitionTree(document);
  if (!existing) return new TDProtoTable(data, resolveSet);
  existing->clear();
  existing->load(data, resolveSet);
  return existing;
}
