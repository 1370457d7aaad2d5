#pragma once
// Every text the player sees, by key, from "td/strings.csv": read once on
// first use and kept for the run.
#include "Ostrane/Core/Base/Singletone.h"

#include <map>
#include <string>

class LocalStrings : public base::Singletone<LocalStrings> {
 public:
  static constexpr const wchar_t* kMissingText = L"???";

  // Loads "td/strings.csv".
  LocalStrings();

  // Rows of the file by the strings sheet's rules; a key met again takes
  // the later text. Entries the file does not name stay.
  void load(const std::wstring& path);
  // The key's text with each backslash-n turned into a line break. A key
  // the table lacks answers "???" and is logged once per run; the shipped
  // table file is never written to.
  std::wstring get(const std::wstring& key);

 private:
  // Keys compare as plain code-unit sequences, case-sensitive.
  std::map<std::wstring, std::wstring> mTexts;
};
