/*
 * Turns the text of a sheet into a list of tidy lines, with one small set of switches per sheet
 * deciding how it is treated. readSheetLines loads the file and hands its text to sheetLines,
 * which cuts it at line feeds and treats each line in a fixed order: carriage return, blanks,
 * empty lines, commas. Cutting a line into fields is left to the caller.
 */
#include "Content/SheetRules.h"

#include "Content/TextFiles.h"

#include "Ostrane/Core/Base/Tokenizer.h"
#include "Ostrane/Core/File/FileManager.h"

#include <algorithm>

namespace sheets {
//                                 skip empty lines  remove blanks  commas to dots
const SheetRules kSounds =      {  true,             true,          false };
const SheetRules kStrings =     {  true,             false,         false };
const SheetRules kDefinitions = {  true,             false,         true  };
const SheetRules kSetup =       {  false,            true,          false };
const SheetRules kUnlocks =     {  true,             true,          false };
const SheetRules kSpells =      {  true,             false,         false };
const SheetRules kLogo =        {  true,             true,          false };
} // namespace sheets

std::vector<std::string> sheetLines(const std::string& text, const SheetRules& rules) {
  std::vector<std::string> lines;
  base::Tokenizer cutter(text, '\n', false);
  std::string line;
  while (cutter.Next(line)) {
    // Trimming after the cut also takes off blanks that stood before the carriage return.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      base::Trim(line);
    }
    if (rules.removeBlanks) {
      std::string kept;
      removeChar(line, ' ', kept);
      line.swap(kept);
    }
    // Tested after the blanks are dropped, so with removeBlanks set a line of spaces alone is
    // skipped too.
    if (rules.skipEmptyLines && line.empty()) continue;
    // The list is empty only until the first line is kept, so the column names stay as written,
    // while a later "1,5" becomes "1.5".
    if (rules.commasToDots && !lines.empty()) std::replace(line.begin(), line.end(), ',', '.');
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> readSheetLines(const std::wstring& path, const SheetRules& rules) {
  const std::string text = file::ReadTextFile(path);
  if (text.empty()) return {};
  return sheetLines(text, rules);
}
