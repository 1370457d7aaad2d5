/*
 * Keeps the players' XML document in memory and decides whether its file may be written. Loading
 * ends with the parsed file, with a new document because there was no file, or with a new document
 * after an unusable file was dealt with. The flags set on the way tell a later save whether it may
 * replace the file, may just create it, or must refuse. The root and current pointers point into
 * the document, so they have to be reset whenever it is replaced. Selecting, renaming and deleting
 * change memory alone until a save.
 */
#include "Ostrane/Core/File/Profiles.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/FileStream.h"
#include "Ostrane/Core/File/FileContainer.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/UserDataFileContainer.h"
#include "Platform/win32/Win32Folders.h"
#include "Platform/win32/Win32Process.h"

#include <tinyxml2.h>

namespace file {

namespace {

const wchar_t kFileName[] = L"profiles.xml";
// Gives the endings ".bad", ".bad1" and so on up to ".bad99".
constexpr int kMaxAsideNames = 100;

std::wstring FromUtf8(const char* text) {
  // An attribute that is absent arrives as null and becomes an empty name.
  return text ? base::ToWide(std::string(text), base::StringEncoding::Utf8) : std::wstring();
}

std::string ToUtf8(const std::wstring& text) { return base::ToNarrow(text, base::StringEncoding::Utf8); }

std::wstring NameOf(const tinyxml2::XMLElement* element) { return FromUtf8(element->Attribute("name")); }

// Parses the existing "profiles.xml" into `document`; the reason when it
// cannot be used, else empty.
std::wstring ReadDocument(UserDataFileContainer& container, tinyxml2::XMLDocument& document) {
  if (container.FolderExists(kFileName)) return L"it is a folder";
  // A failed attribute query returns a value with all bits set, so an entry whose attributes
  // cannot be read is turned down by the device test as well.
  const std::wstring path = container.RootPath() + kFileName;
  // A named pipe would block the read, a device never ends.
  if (win32::GetFileAttributesW(path.c_str()) & win32::FILE_ATTRIBUTE_DEVICE) return L"it is not a regular file";
  std::unique_ptr<FileInfo> info = container.Open(kFileName);
  std::unique_ptr<base::Stream> stream = info ? info->OpenStream() : nullptr;
  if (!stream) return L"it cannot be opened";
  const uint32_t size = stream->Size();
  std::string text(size, '\0');
  if (size > 0 && stream->Read(&text[0], size) != size) return L"it cannot be read completely";
  // An empty file is a parse error too, so it is treated as damaged and not as a new document.
  if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) return FromUtf8(document.ErrorStr());
  if (!document.FirstChildElement("Profiles")) return L"it has no \"Profiles\" element";
  return std::wstring();
}

} // namespace

const wchar_t Profiles::kDefaultProfileName[] = L"Player01234567890123456789";

Profiles::Profiles() = default;

Profiles::~Profiles() {
  // After StopSaving, Save would refuse by itself but log a failure, so it is not called.
  if (mDocument && !mSavingStopped) Save();
}

std::vector<base::SingletoneBase*> Profiles::GetDependencies() const {
  // The exit-time save needs the per-user folder, and the log for a failure.
  std::vector<base::SingletoneBase*> dependencies = {UserDataFileContainer::Instance()};
  if (base::MainLog::HasInstance()) dependencies.push_back(base::MainLog::Instance());
  return dependencies;
}

void Profiles::StartNewDocument() {
  mDocument = std::make_unique<tinyxml2::XMLDocument>();
  // The root must be in place before Select runs. With a null root Select would call Load, which
  // could lead straight back here.
  mRoot = mDocument->NewElement("Profiles");
  mDocument->InsertEndChild(mRoot);
  mCurrent = nullptr;
  Select(kDefaultProfileName);
}

void Profiles::SetDamagedFileAside(const std::wstring& reason) {
  const std::wstring path = UserDataFileContainer::Instance()->RootPath() + kFileName;
  for (int i = 0; i < kMaxAsideNames; ++i) {
    const std::wstring aside = path + L".bad" + (i == 0 ? std::wstring() : std::to_wstring(i));
    // Never replaces: an earlier damaged file set aside stays too.
    if (win32::MoveFileExW(path.c_str(), aside.c_str(), win32::MOVEFILE_WRITE_THROUGH)) {
      OE_LOG(L"'%s' cannot be used (%s); kept as '%s', starting with new profiles.\n", path, reason, aside);
      return;
    }
    // Just a name that is already taken leads to the next candidate; any other error ends the
    // search.
    if (win32::GetLastError() != win32::ERROR_ALREADY_EXISTS) break;
  }
  // Reached when no candidate name worked. The next Load clears the flag again.
  mSaveRefused = true;
  OE_LOG(L"'%s' cannot be used (%s) nor moved aside; profiles will not be saved.\n", path, reason);
}

void Profiles::Load() {
  mDocument.reset();
  mRoot = nullptr;
  mCurrent = nullptr;
  mSaveRefused = false;
  mOwnsFile = false;
  UserDataFileContainer* container = UserDataFileContainer::Instance();
  // A folder of that name does not count as a missing file: it goes on to ReadDocument, which
  // rejects it, and is moved aside.
  if (!container->FolderExists(kFileName) && !container->Exists(kFileName)) {
    StartNewDocument();
    return;
  }
  // Parsed into a local document, so a half-read one does not become the store's.
  auto document = std::make_unique<tinyxml2::XMLDocument>();
  const std::wstring failure = ReadDocument(*container, *document);
  if (!failure.empty()) {
    SetDamagedFileAside(failure);
    StartNewDocument();
    return;
  }
  mDocument = std::move(document);
  mRoot = mDocument->FirstChildElement("Profiles");
  // Not set on the paths that start a new document, so their first save can create the file but
  // not replace one.
  mOwnsFile = true;
  // Copied before any Select, which overwrites this attribute. If the file names "Anna" but lists
  // no profile, the placeholder is added first, then "Anna" is added second and becomes current.
  const std::wstring current = FromUtf8(mRoot->Attribute("currentProfile"));
  if (!mRoot->FirstChildElement("Profile")) {
    // The game takes the first profile for the placeholder.
    Select(kDefaultProfileName);
    if (current.empty()) return;
  }
  Select(current);
}

OEResultEnum Profiles::Save() {
  // Nothing loaded means nothing to lose, which counts as success.
  if (!mDocument) return OE_OK;
  const std::wstring path = UserDataFileContainer::Instance()->RootPath() + kFileName;
  if (mSavingStopped) {
    OE_LOG(L"Profiles not saved: another copy of the program keeps '%s'.\n", path);
    return OE_FAIL;
  }
  if (mSaveRefused) {
    OE_LOG(L"Profiles not saved: '%s' could not be read nor moved aside.\n", path);
    return OE_FAIL;
  }
  tinyxml2::XMLPrinter printer;
  mDocument->Print(&printer);
  // CStrSize counts the closing NUL, which does not belong in the file: 120 gives 119 bytes.
  const uint32_t size = static_cast<uint32_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
  const std::wstring temporary = path + L".tmp";
  base::FileStream out;
  bool written = out.File().Open(temporary, 1, 0) == OE_OK;
  written = written && out.Write(printer.CStr(), size) == size;
  // Close comes first in the expression so that it runs even when the write failed; the file must
  // be closed before the move or the deletion.
  written = out.File().Close() == OE_OK && written;
  // The move waits for the data to reach the disk, so a crash leaves the old
  // file or the new one, never a torn one.
  const win32::DWORD replace = mOwnsFile ? win32::MOVEFILE_REPLACE_EXISTING : 0;
  const bool moved =
      written && win32::MoveFileExW(temporary.c_str(), path.c_str(), replace | win32::MOVEFILE_WRITE_THROUGH);
  if (moved) {
    mOwnsFile = true;
    return OE_OK;
  }
  // The error code is read before DeleteFileW, which may overwrite it.
  const bool appeared = written && win32::GetLastError() == win32::ERROR_ALREADY_EXISTS;
  win32::DeleteFileW(temporary.c_str());
  if (appeared) {
    OE_LOG(L"Profiles not saved: '%s' appeared after they were loaded and was never read.\n", path);
  } else {
    OE_LOG(L"Profiles could not be saved to '%s'.\n", path);
  }
  return OE_FAIL;
}

void Profiles::Select(const std::wstring& name) {
  // Load leaves a root behind, and its own calls to Select happen with the root already set, so
  // the two do not recurse.
  if (!mRoot) Load();
  mCurrent = nullptr;
  // Among profiles of the same name the first one wins.
  for (tinyxml2::XMLElement* e = mRoot->FirstChildElement("Profile"); e; e = e->NextSiblingElement("Profile")) {
    if (NameOf(e) == name) {
      mCurrent = e;
      break;
    }
  }
  if (!mCurrent) {
    mCurrent = mDocument->NewElement("Profile");
    mCurrent->SetAttribute("name", ToUtf8(name).c_str());
    mRoot->InsertEndChild(mCurrent);
  }
  const char* currentName = mCurrent->Attribute("name");
  mRoot->SetAttribute("currentProfile", currentName ? currentName : "");
}

void Profiles::RenameCurrent(const std::wstring& newName) {
  if (!mCurrent) return;
  const std::string name = ToUtf8(newName);
  mCurrent->SetAttribute("name", name.c_str());
  // Both attributes change together. Otherwise the next Load would look for the old name, not find
  // it and add an empty profile.
  mRoot->SetAttribute("currentProfile", name.c_str());
}

std::vector<std::wstring> Profiles::Names() const {
  std::vector<std::wstring> names;
  if (!mRoot) return names;
  for (const tinyxml2::XMLElement* e = mRoot->FirstChildElement("Profile"); e; e = e->NextSiblingElement("Profile")) {
    names.push_back(NameOf(e));
  }
  return names;
}

void Profiles::Delete(const std::wstring& name) {
  if (!mRoot) return;
  for (tinyxml2::XMLElement* e = mRoot->FirstChildElement("Profile"); e; e = e->NextSiblingElement("Profile")) {
    if (NameOf(e) != name) continue;
    // Compared before DeleteChild frees the element.
    const bool wasCurrent = e == mCurrent;
    mRoot->DeleteChild(e);
    if (wasCurrent) {
      mCurrent = nullptr;
      const tinyxml2::XMLElement* first = mRoot->FirstChildElement("Profile");
      // The first remaining profile takes over; when none is left the placeholder is created
      // again.
      Select(first ? NameOf(first) : std::wstring(kDefaultProfileName));
    }
    // The loop must end here, since its step would read the freed element. Of several profiles
    // with this name just the first is removed.
    return;
  }
}

std::wstring Profiles::CurrentName() const { return mCurrent ? NameOf(mCurrent) : std::wstring(); }

} // namespace file
