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
constexpr int kMaxAsideNames = 100;

std::wstring FromUtf8(const char* text) {
  return text ? base::ToWide(std::string(text), base::StringEncoding::Utf8) : std::wstring();
}

std::string ToUtf8(const std::wstring& text) { return base::ToNarrow(text, base::StringEncoding::Utf8); }

std::wstring NameOf(const tinyxml2::XMLElement* element) { return FromUtf8(element->Attribute("name")); }

} // namespace

const wchar_t Profiles::kDefaultProfileName[] = L"Player01234567890123456789";

Profiles::Profiles() = default;

Profiles::~Profiles() {
  if (mDocument) Save();
}

std::vector<base::SingletoneBase*> Profiles::GetDependencies() const {
  // The exit-time save needs the per-user folder.
  return {UserDataFileContainer::Instance()};
}

void Profiles::StartNewDocument() {
  mDocument = std::make_unique<tinyxml2::XMLDocument>();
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
      OE_LOG(L"'%s' is damaged (%s); kept as '%s', starting with new profiles.\n", path, reason, aside);
      return;
    }
    if (win32::GetLastError() != win32::ERROR_ALREADY_EXISTS) break;
  }
  mSaveRefused = true;
  OE_LOG(L"'%s' is damaged (%s) and cannot be moved aside; profiles will not be saved.\n", path, reason);
}

void Profiles::Load() {
  mDocument.reset();
  mRoot = nullptr;
  mCurrent = nullptr;
  mSaveRefused = false;
  UserDataFileContainer* container = UserDataFileContainer::Instance();
  if (!container->Exists(kFileName)) {
    StartNewDocument();
    return;
  }
  std::wstring failure;
  std::unique_ptr<FileInfo> info = container->Open(kFileName);
  std::unique_ptr<base::Stream> stream = info ? info->OpenStream() : nullptr;
  auto document = std::make_unique<tinyxml2::XMLDocument>();
  if (!stream) {
    failure = L"it cannot be opened";
  } else {
    const uint32_t size = stream->Size();
    std::string text(size, '\0');
    if (size > 0 && stream->Read(&text[0], size) != size) {
      failure = L"it cannot be read completely";
    } else if (document->Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
      failure = FromUtf8(document->ErrorStr());
    } else if (!document->FirstChildElement("Profiles")) {
      failure = L"it has no \"Profiles\" element";
    }
  }
  stream.reset();
  info.reset();
  if (!failure.empty()) {
    SetDamagedFileAside(failure);
    StartNewDocument();
    return;
  }
  mDocument = std::move(document);
  mRoot = mDocument->FirstChildElement("Profiles");
  Select(FromUtf8(mRoot->Attribute("currentProfile")));
}

OEResultEnum Profiles::Save() {
  if (!mDocument) return OE_OK;
  const std::wstring path = UserDataFileContainer::Instance()->RootPath() + kFileName;
  if (mSaveRefused) {
    OE_LOG(L"Profiles not saved: '%s' is damaged and was not moved aside.\n", path);
    return OE_FAIL;
  }
  tinyxml2::XMLPrinter printer;
  mDocument->Print(&printer);
  const uint32_t size = static_cast<uint32_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
  const std::wstring temporary = path + L".tmp";
  base::FileStream out;
  bool written = out.File().Open(temporary, 1, 0) == OE_OK;
  written = written && out.Write(printer.CStr(), size) == size;
  written = out.File().Close() == OE_OK && written;
  // The move waits for the data to reach the disk, so a crash leaves the old
  // file or the new one, never a torn one.
  written = written && win32::MoveFileExW(temporary.c_str(), path.c_str(),
                                          win32::MOVEFILE_REPLACE_EXISTING | win32::MOVEFILE_WRITE_THROUGH);
  if (written) return OE_OK;
  win32::DeleteFileW(temporary.c_str());
  OE_LOG(L"Profiles could not be saved to '%s'.\n", path);
  return OE_FAIL;
}

void Profiles::Select(const std::wstring& name) {
  if (!mRoot) Load();
  mCurrent = nullptr;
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
    const bool wasCurrent = e == mCurrent;
    mRoot->DeleteChild(e);
    if (wasCurrent) {
      mCurrent = nullptr;
      const tinyxml2::XMLElement* first = mRoot->FirstChildElement("Profile");
      Select(first ? NameOf(first) : std::wstring(kDefaultProfileName));
    }
    return;
  }
}

std::wstring Profiles::CurrentName() const { return mCurrent ? NameOf(mCurrent) : std::wstring(); }

} // namespace file
