/*
 * Fills a key-to-text map from a semicolon-separated sheet and answers lookups from it. The map
 * keeps texts as read; get expands line breaks into a copy on each call.
 */
#include "Content/LocalStrings.h"

#include "Content/SheetRules.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/Tokenizer.h"

LocalStrings::LocalStrings() { load(L"td/strings.csv"); }

void LocalStrings::load(const std::wstring& path) {
  for (const std::string& line : readSheetLines(path, sheets::kStrings)) {
    base::Tokenizer fields(line, ';', false);
    std::string key, text;
    // Only the first two fields of a row count; later ones are ignored.
    fields.Next(key);
    fields.Next(text);
    mTexts[base::ToWide(key, base::Utf8)] = base::ToWide(text, base::Utf8);
  }
}

std::wstring LocalStrings::get(const std::wstring& key) {
  auto found = mTexts.find(key);
  if (found == mTexts.end()) {
    // Remembered, so the log names each missing key once.
    OE_LOG(L"text key '%s' is not in the strings table\n", key);
    // A later load that names this key replaces the placeholder.
    found = mTexts.emplace(key, kMissingText).first;
  }
  const std::wstring& text = found->second;
  // The two-character escape cannot fit in a shorter text.
  if (text.size() <= 1 || text.find(L'\\') == std::wstring::npos) return text;
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the end or before another character is copied unchanged.
    if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'n') {
      out += L'\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
