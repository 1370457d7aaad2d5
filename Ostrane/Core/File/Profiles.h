#pragma once
// The players' profiles: one XML document, "profiles.xml" in the per-user
// folder. Each "Profile" element carries a player's name; the game keeps its
// progress as children and attributes of the current profile's element and
// saves after every change.
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Base/Singletone.h"

#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace file {

class Profiles : public base::Singletone<Profiles> {
 public:
  // The placeholder profile every new document starts with.
  static const wchar_t kDefaultProfileName[];

  Profiles();
  // Saves the document when there is one.
  ~Profiles() override;

  std::vector<base::SingletoneBase*> GetDependencies() const override;

  // (Re)reads "profiles.xml", or starts a new document. A file that cannot
  // be read or parsed, is not a regular file, or has no "Profiles" element,
  // is logged and moved aside under a new name ("profiles.xml.bad", ".bad1",
  // ...); the store then starts afresh. A document without any profile gets
  // the placeholder back as its first. Afterwards there is always a root
  // and a current profile.
  void Load();
  // Writes the document to a temporary file and moves it over the old one
  // once it is complete on the disk. 1 on failure, logged; the old file
  // stays. Only a file this store has read or written is ever replaced.
  OEResultEnum Save();
  // Nothing is written from now on, at exit neither: a copy of the program
  // that hands over to the running one leaves the file to that copy.
  void StopSaving() { mSavingStopped = true; }
  // Makes the profile current, creating it when it does not exist.
  void Select(const std::wstring& name);
  void RenameCurrent(const std::wstring& newName);
  std::vector<std::wstring> Names() const;
  void Delete(const std::wstring& name);
  // Empty when there is no current profile.
  std::wstring CurrentName() const;

  tinyxml2::XMLDocument* Document() const { return mDocument.get(); }
  tinyxml2::XMLElement* Root() const { return mRoot; }
  // The game reads and writes its progress through this element.
  tinyxml2::XMLElement* Current() const { return mCurrent; }

 private:
  void StartNewDocument();
  void SetDamagedFileAside(const std::wstring& reason);

  std::unique_ptr<tinyxml2::XMLDocument> mDocument;
  tinyxml2::XMLElement* mRoot = nullptr;
  tinyxml2::XMLElement* mCurrent = nullptr;
  // Set when a damaged file could not be moved aside: saving would destroy
  // the only copy of the players' data, so it is refused.
  bool mSaveRefused = false;
  // The file on disk is one this store read or wrote; until then a save
  // only creates it and never replaces what may have appeared meanwhile.
  bool mOwnsFile = false;
  bool mSavingStopped = false;
};

} // namespace file
