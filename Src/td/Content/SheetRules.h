#pragma once
// The rules every ";"-separated sheet shares, and the few in which sheets
// differ. A sheet is read whole, cut into lines at line feeds, and each line
// is then cut into fields with base::Tokenizer on ";" (empty fields kept, so
// columns keep their places).
#include <functional>
#include <string>
#include <vector>

struct SheetRules {
  // Lines empty after trimming make no row.
  bool skipEmptyLines;
  // Every blank of a line is dropped before the line is cut.
  bool removeBlanks;
  // The first line names the columns; "," becomes "." in every later line.
  bool commasToDots;
};

// One row per sheet of the game.
namespace sheets {
extern const SheetRules kSounds;       // "td/sounds_sheet.csv"
extern const SheetRules kStrings;      // "td/strings.csv"
extern const SheetRules kDefinitions;  // "td/towers_sheet.csv", "td/units_sheet.csv", "td/ammo_sheet.csv"
extern const SheetRules kSetup;        // "td/setup_sheet.csv"
extern const SheetRules kUnlocks;      // "td/unlocks.csv"
extern const SheetRules kSpells;       // "td/spells_sheet.csv"
extern const SheetRules kLogo;         // "logo/logo.ini"
} // namespace sheets

// The sheet's lines, each trimmed and ready to be cut into fields. One
// trailing carriage return is cut from every line of every sheet, so a file
// saved with CRLF line ends reads exactly like one with LF ends: no carriage
// return reaches a field or a number, and a line holding nothing but one is
// empty.
std::vector<std::string> sheetLines(const std::string& text, const SheetRules& rules);

// file::ReadTextFile (a leading UTF-8 signature dropped; a missing or
// short file gives no lines), then sheetLines.
std::vector<std::string> readSheetLines(const std::wstring& path, const SheetRules& rules);
