// Fuzz entry: "profiles.xml" in the per-user folder. Whatever the file
// holds, the store ends with a root and a current profile, survives the
// game's edits and saves a document it reads back.
#include "FuzzScratch.h"
#include "Ostrane/Core/File/Profiles.h"
#include "Ostrane/Core/File/UserDataFileContainer.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const bool rooted = [] {
    fs::create_directories(fuzz::ScratchFolder() / "user");
    file::UserDataFileContainer::Instance()->SetRoot(fuzz::ScratchRoot() + L"user/");
    return true;
  }();
  (void)rooted;
  // Damaged files are moved aside under new names; start each input from
  // an empty folder so the names do not run out.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(fuzz::ScratchFolder() / "user", ignored)) fs::remove(entry.path(), ignored);
  fuzz::WriteScratchFile("user/profiles.xml", data, size);

  file::Profiles* store = file::Profiles::Instance();
  store->Load();
  if (!store->Root() || !store->Current()) __builtin_trap();
  for (const std::wstring& name : store->Names()) store->Select(name);
  store->Select(L"Fuzz");
  store->Current()->SetAttribute("level", 3);
  store->RenameCurrent(L"Fuzzed");
  store->Delete(L"Player");
  if (store->Save() == OE_OK) {
    store->Load();
    if (!store->Root() || !store->Current()) __builtin_trap();
  }
  return 0;
}
