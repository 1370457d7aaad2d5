/*
 * Stores a player's progress as elements and attributes of the current profile's XML tree. Methods
 * reach that tree through profile(), which loads the store when needed and notices when another
 * profile has become current. Setters edit the tree and then save the store, while several getters
 * insert the elements they miss, some without saving, so those reach the file with the next save.
 * Upgrade levels are also cached per profile, and the host supplies the mode, level counts and
 * upgrade ids.
 */
#include "Content/PlayerProgress.h"

#include "Content/ProgressHost.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/File/Profiles.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

using tinyxml2::XMLElement;

namespace {

constexpr int kHardcore = 3;

std::string utf8(const std::wstring& text) { return base::ToNarrow(text, base::Utf8); }

// New elements go in front of their siblings.
XMLElement* insertFirst(XMLElement* parent, const char* name) {
  // tinyxml2 nodes belong to the document that creates them and can only be inserted into that
  // same document.
  XMLElement* e = parent->GetDocument()->NewElement(name);
  parent->InsertFirstChild(e);
  return e;
}

XMLElement* findOrInsert(XMLElement* parent, const char* name) {
  XMLElement* e = parent->FirstChildElement(name);
  return e ? e : insertFirst(parent, name);
}

// Floats are stored with six decimals, flags as "1" or "0".
void setFloat(XMLElement* e, const char* name, float v) {
  // Large enough for any float: the longest has 39 digits before the point, plus sign, point, six
  // decimals and the terminator.
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
  e->SetAttribute(name, text);
}

void setFlag(XMLElement* e, const char* name, bool on) { e->SetAttribute(name, on ? 1 : 0); }

// Any non-zero integer or "true" is set; a malformed text reads unset.
bool flag(const XMLElement* e, const char* name, bool absent) {
  const char* text = e->Attribute(name);
  // The fallback covers only a missing attribute; one that is present but unreadable gives false.
  if (!text) return absent;
  int value = 0;
  if (e->QueryIntAttribute(name, &value) == tinyxml2::XML_SUCCESS) return value != 0;
  return std::strcmp(text, "true") == 0;
}

bool hasIntAttributes(const XMLElement* e, std::initializer_list<std::pair<const char*, int>> values) {
  for (const auto& v : values) {
    // A missing attribute counts as 0, so an element without "mode" matches mode 0.
    if (e->IntAttribute(v.first, 0) != v.second) return false;
  }
  return true;
}

// Callers add in long long first, so the sum of two ints cannot overflow before it is clamped.
int clampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

std::string visitedName(int episode, int mode) {
  // Modes other than hardcore share one name: episode 2 gives "episode2n" in modes 0 and 1, and
  // "episode2h" in mode 3.
  return "episode" + std::to_string(episode) + (mode == kHardcore ? "h" : "n");
}

std::string eventName(int n) { return "event" + std::to_string(n); }

// The first failure wins; the second result counts only when the first is OE_OK.
OEResultEnum worse(OEResultEnum a, OEResultEnum b) { return a != OE_OK ? a : b; }

} // namespace

PlayerProgress::PlayerProgress(ProgressHost* host) : mHost(host) {
  // Makes a profile current before the list is read and the structure filled in.
  profile();
  refreshProfileList();
  ensureStructure();
}

XMLElement* PlayerProgress::profile() {
  file::Profiles* store = file::Profiles::Instance();
  if (!store->Current()) store->Load();
  // A document without any profile gets the default one, never a null.
  if (!store->Current()) store->Select(file::Profiles::kDefaultProfileName);
  XMLElement* current = store->Current();
  // Cached levels belong to one profile, so a changed element pointer empties the cache. Methods
  // that use the cache have to call profile() before reading or writing it.
  if (current != mProfile) {
    mProfile = current;
    mUpgradeCache.clear();
  }
  return mProfile;
}

XMLElement* PlayerProgress::child(const char* name) { return profile()->FirstChildElement(name); }

int PlayerProgress::mode() const { return mHost ? mHost->currentMode() : 0; }

OEResultEnum PlayerProgress::save() { return file::Profiles::Instance()->Save(); }

void PlayerProgress::ensureStructure() {
  XMLElement* p = profile();
  // Safe to repeat, since existing elements are kept. Nothing is saved here.
  findOrInsert(p, "levels");
  findOrInsert(p, "towers");
  p->SetAttribute("version", 4);
}

void PlayerProgress::refreshProfileList() {
  file::Profiles* store = file::Profiles::Instance();
  const std::vector<std::wstring> names = store->Names();
  // The first name is the default profile and stays out of the list: names A, B, C leave B, C, and
  // a single name leaves the list empty.
  mProfileNames.assign(names.size() > 1 ? names.begin() + 1 : names.end(), names.end());
  // An empty current name means that only the default profile exists.
  mCurrentName = names.size() == 1 ? std::wstring() : store->CurrentName();
}

namespace {

// The default player's profile is the store's first.
bool isDefaultProfile(const file::Profiles& store) {
  const std::vector<std::wstring> names = store.Names();
  return !names.empty() && store.Current() && names.front() == store.CurrentName();
}

} // namespace

void PlayerProgress::selectProfile(const std::wstring& name) {
  mCurrentName = name;
  file::Profiles::Instance()->Select(name);
  // Picks up the newly selected element before saving. The host is told after the save, so it sees
  // the new profile's data, and the list is refreshed last.
  profile();
  mUpgradeCache.clear();
  save();
  if (mHost) mHost->profileSelected(*this);
  refreshProfileList();
}

bool PlayerProgress::selectNamedProfile(int number) {
  // Numbers start at 1 and count named profiles only.
  if (number < 1 || number > static_cast<int>(mProfileNames.size())) return false;
  // A copy, because selectProfile rebuilds mProfileNames and a reference into it would dangle.
  const std::wstring name = mProfileNames[static_cast<size_t>(number - 1)];
  selectProfile(name);
  return true;
}

void PlayerProgress::createProfile(const std::wstring& name) {
  selectProfile(name);
  // Runs after the selection so that the structure goes into the new profile; the second save
  // writes it.
  ensureStructure();
  save();
}

bool PlayerProgress::renameProfile(const std::wstring& name) {
  file::Profiles* store = file::Profiles::Instance();
  profile();
  const std::vector<std::wstring> names = store->Names();
  // Refuses an empty name, the default profile and a name another profile holds. The current name
  // itself passes.
  if (name.empty() || isDefaultProfile(*store) ||
      (name != store->CurrentName() && std::find(names.begin(), names.end(), name) != names.end())) {
    return false;
  }
  store->RenameCurrent(name);
  store->Select(name);
  profile();
  save();
  refreshProfileList();
  return true;
}

void PlayerProgress::deleteProfile() {
  file::Profiles* store = file::Profiles::Instance();
  profile();
  // The default profile stays first: deleting it would turn the next
  // named profile into the hidden default one.
  if (mCurrentName.empty() || isDefaultProfile(*store)) {
    // Nothing is deleted here; the current profile is just selected again.
    selectProfile(store->CurrentName());
    return;
  }
  store->Delete(mCurrentName);
  // Read again after the deletion, so index 1 is the first named profile still left.
  const std::vector<std::wstring> names = store->Names();
  if (names.size() < 2) {
    selectProfile(store->CurrentName());
    // Only the default profile remains, which is shown as no name.
    mCurrentName.clear();
  } else {
    // Selecting also replaces mProfile, which until then may point at the deleted element.
    selectProfile(names[1]);
  }
  refreshProfileList();
}

// ---- levels

XMLElement* PlayerProgress::levelElement(int episode, int level, int mode) {
  // Looking up a level that was never played inserts an element for it. That insert is not saved
  // here, and the element reads as zero stars and zero kills.
  XMLElement* levels = findOrInsert(profile(), "levels");
  for (XMLElement* e = levels->FirstChildElement("level"); e; e = e->NextSiblingElement("level")) {
    if (hasIntAttributes(e, {{"n", level}, {"episode", episode}, {"mode", mode}})) return e;
  }
  XMLElement* e = insertFirst(levels, "level");
  e->SetAttribute("n", level);
  e->SetAttribute("episode", episode);
  e->SetAttribute("mode", mode);
  return e;
}

std::unique_ptr<LevelResult> PlayerProgress::getLevelResult(int episode, int level, int mode) {
  // The result is never null: an unplayed level gives zeros and the requested mode.
  const XMLElement* e = levelElement(episode, level, mode);
  auto result = std::make_unique<LevelResult>();
  result->kills = e->IntAttribute("kills", 0);
  result->combo = e->IntAttribute("combo", 0);
  result->healthBonus = e->IntAttribute("healthBonus", 0);
  result->stars = e->IntAttribute("stars", 0);
  result->gems = e->IntAttribute("gems", 0);
  result->high = e->IntAttribute("high", 0);
  result->mode = e->IntAttribute("mode", 0);
  return result;
}

OEResultEnum PlayerProgress::saveLevelResult(int episode, int level, int mode, const LevelResult& result) {
  XMLElement* e = levelElement(episode, level, mode);
  // These four hold the latest play, while "high" and "stars" only rise. With a high of 45, 40
  // kills and a bonus of 10 raise it to 50; a later 30 + 10 leaves it there. The high in the
  // passed result is not used.
  e->SetAttribute("combo", result.combo);
  e->SetAttribute("kills", result.kills);
  e->SetAttribute("healthBonus", result.healthBonus);
  e->SetAttribute("gems", result.gems);
  const int sum = clampToInt(static_cast<long long>(result.kills) + result.healthBonus);
  if (e->IntAttribute("high", 0) < sum) e->SetAttribute("high", sum);
  if (e->IntAttribute("stars", 0) < result.stars) e->SetAttribute("stars", result.stars);
  profile()->SetAttribute("lastEpisode", episode);
  // The level's gems are also added to the player's total on every call. That saves too, so both
  // outcomes are combined and either failure is reported.
  const OEResultEnum gems = addGems(result.gems);
  return worse(gems, save());
}

int PlayerProgress::firstUnfinishedLevel(int episode, int mode) {
  const int count = mHost ? mHost->levelCount(episode, mode == kHardcore) : 0;
  for (int i = 0; i < count; ++i) {
    // Levels count from 0, and zero stars means unfinished.
    if (levelElement(episode, i, mode)->IntAttribute("stars", 0) == 0) return i;
  }
  // With every level finished this is the last one, and without levels it is 0.
  return std::max(count - 1, 0);
}

bool PlayerProgress::isLevelAvailable(int episode, int level, int mode) {
  // If level 3 is the first unfinished one, levels 0 to 3 are open. Without a host only level 0
  // is.
  return firstUnfinishedLevel(episode, mode) >= level;
}

void PlayerProgress::furthestLevel(int& episode, int& level) {
  episode = 0;
  level = 0;
  if (!mHost) return;
  // Searches backwards and settles on the last available episode, even when none of its levels has
  // stars; the level then stays 0.
  for (int e = mHost->episodeCount() - 1; e >= 0; --e) {
    if (!mHost->isEpisodeAvailable(e)) continue;
    episode = e;
    for (int i = mHost->levelCount(e, false) - 1; i >= 0; --i) {
      if (levelElement(e, i, mode())->IntAttribute("stars", 0) > 0) {
        level = i;
        break;
      }
    }
    return;
  }
}

int PlayerProgress::countStars(int episode) {
  // Uses child rather than an inserting lookup, so counting leaves the tree unchanged.
  const XMLElement* levels = child("levels");
  if (!levels) return 0;
  // One level played in several normal modes counts its best of them, not
  // their sum, so unlocks cannot be bought by replaying on other modes.
  std::map<std::pair<int, int>, int> normal, hardcore;
  for (const XMLElement* e = levels->FirstChildElement("level"); e; e = e->NextSiblingElement("level")) {
    const int ep = e->IntAttribute("episode", 0);
    // Episode -1 counts all episodes.
    if (episode != -1 && ep != episode) continue;
    const int m = e->IntAttribute("mode", 0);
    // Modes outside 0 to 3 earn nothing.
    if (m < 0 || m > kHardcore) continue;
    // A new map entry starts at 0. A level with 2 stars in mode 0, 3 in mode 1 and 1 in hardcore
    // counts 3 + 1 = 4.
    int& best = (m == kHardcore ? hardcore : normal)[{ep, e->IntAttribute("n", 0)}];
    best = std::max(best, e->IntAttribute("stars", 0));
  }
  long long total = 0;
  for (const auto& entry : normal) total += entry.second;
  for (const auto& entry : hardcore) total += entry.second;
  return clampToInt(total);
}

int PlayerProgress::getLastEpisode() { return profile()->IntAttribute("lastEpisode", 0); }

// ---- gems, volumes, screen and difficulty modes

int PlayerProgress::getGems() { return findOrInsert(profile(), "gems")->IntAttribute("amount", 0); }

OEResultEnum PlayerProgress::setGems(int n) {
  findOrInsert(profile(), "gems")->SetAttribute("amount", n);
  return save();
}

OEResultEnum PlayerProgress::addGems(int n) {
  XMLElement* gems = findOrInsert(profile(), "gems");
  // Widened before adding, so a full total stays at INT_MAX instead of wrapping round.
  gems->SetAttribute("amount", clampToInt(static_cast<long long>(gems->IntAttribute("amount", 0)) + n));
  return save();
}

namespace {

// A volume element made on first read holds "v" 1; it is not saved.
XMLElement* volumeElement(XMLElement* profile, const char* name) {
  XMLElement* e = profile->FirstChildElement(name);
  if (!e) {
    e = insertFirst(profile, name);
    setFloat(e, "v", 1.0f);
  }
  return e;
}

} // namespace

// A missing element reads as full volume, but an element without "v" reads 0.
float PlayerProgress::getSoundVolume() { return volumeElement(profile(), "sound")->FloatAttribute("v", 0.0f); }

OEResultEnum PlayerProgress::setSoundVolume(float v) {
  setFloat(findOrInsert(profile(), "sound"), "v", v);
  return save();
}

float PlayerProgress::getMusicVolume() { return volumeElement(profile(), "music")->FloatAttribute("v", 0.0f); }

OEResultEnum PlayerProgress::setMusicVolume(float v) {
  setFloat(findOrInsert(profile(), "music"), "v", v);
  return save();
}

bool PlayerProgress::isFullscreen() {
  XMLElement* fs = child("fs");
  if (!fs) {
    fs = insertFirst(profile(), "fs");
    // A profile that never chose starts in fullscreen; the new element waits for the next save.
    setFlag(fs, "v", true);
  }
  return flag(fs, "v", false);
}

OEResultEnum PlayerProgress::setFullscreen(bool on) {
  setFlag(findOrInsert(profile(), "fs"), "v", on);
  return save();
}

int PlayerProgress::getMode() { return findOrInsert(profile(), "mode")->IntAttribute("v", 0); }

OEResultEnum PlayerProgress::setMode(int m) {
  findOrInsert(profile(), "mode")->SetAttribute("v", m);
  return save();
}

// ---- tutorial

bool PlayerProgress::isTutorialEnabled() {
  const XMLElement* tutorial = child("tutorial");
  return tutorial ? flag(tutorial, "avail", false) : true;
}

OEResultEnum PlayerProgress::setTutorialEnabled(bool on) {
  setFlag(findOrInsert(profile(), "tutorial"), "avail", on);
  return save();
}

int PlayerProgress::getTutorialStepState(int id) {
  XMLElement* tutorial = child("tutorial");
  if (!tutorial) {
    tutorial = insertFirst(profile(), "tutorial");
    // Set so that creating the element for a step does not switch the tutorial off, as a missing
    // "avail" reads false.
    setFlag(tutorial, "avail", true);
  }
  for (XMLElement* s = tutorial->FirstChildElement("step"); s; s = s->NextSiblingElement("step")) {
    if (s->IntAttribute("id", 0) == id) return s->IntAttribute("state", 0);
  }
  // An unknown step is recorded with state 0 and saved at once, so this getter may write the file.
  XMLElement* s = insertFirst(tutorial, "step");
  s->SetAttribute("id", id);
  s->SetAttribute("state", 0);
  save();
  return 0;
}

OEResultEnum PlayerProgress::setTutorialStepState(int id, int state) {
  // Called for its side effect: it creates the tutorial element and the step if missing, so the
  // search below finds a match.
  getTutorialStepState(id);
  XMLElement* tutorial = child("tutorial");
  for (XMLElement* s = tutorial->FirstChildElement("step"); s; s = s->NextSiblingElement("step")) {
    if (s->IntAttribute("id", 0) == id) {
      s->SetAttribute("state", state);
      break;
    }
  }
  return save();
}

namespace {

XMLElement* findParam(XMLElement* tutorial, const std::string& name) {
  for (XMLElement* p = tutorial->FirstChildElement("param"); p; p = p->NextSiblingElement("param")) {
    const char* n = p->Attribute("name");
    // Parameters without a name are skipped, because comparing a string with a null pointer is
    // undefined.
    if (n && name == n) return p;
  }
  return nullptr;
}

} // namespace

int PlayerProgress::getTutorialParam(const std::wstring& name) {
  XMLElement* tutorial = findOrInsert(profile(), "tutorial");
  const std::string key = utf8(name);
  if (const XMLElement* p = findParam(tutorial, key)) return p->IntAttribute("v", 0);
  // Like a tutorial step, an unknown parameter is stored as 0 and saved on first read.
  XMLElement* p = insertFirst(tutorial, "param");
  p->SetAttribute("name", key.c_str());
  p->SetAttribute("v", 0);
  save();
  return 0;
}

OEResultEnum PlayerProgress::setTutorialParam(const std::wstring& name, int v) {
  getTutorialParam(name);
  // Cannot be null here: the getter has just ensured an entry under the same UTF-8 key.
  findParam(child("tutorial"), utf8(name))->SetAttribute("v", v);
  return save();
}

// ---- visited episodes and seen messages

namespace {

// The one element that is appended behind its siblings.
XMLElement* visitedElement(XMLElement* profile) {
  XMLElement* e = profile->FirstChildElement("episodeVisited");
  if (!e) {
    e = profile->GetDocument()->NewElement("episodeVisited");
    profile->InsertEndChild(e);
  }
  return e;
}

} // namespace

int PlayerProgress::isEpisodeVisited(int episode, int mode) {
  const XMLElement* e = child("episodeVisited");
  // Gives the stored count, not a plain yes or no; 0 when nothing was recorded.
  return e ? e->IntAttribute(visitedName(episode, mode).c_str(), 0) : 0;
}

OEResultEnum PlayerProgress::setEpisodeVisited(int episode, int mode, int count) {
  visitedElement(profile())->SetAttribute(visitedName(episode, mode).c_str(), count);
  return save();
}

bool PlayerProgress::isEventSeen(int n) {
  const XMLElement* e = child("episodeVisited");
  // Seen events share the element with visit counts; the "event" and "episode" prefixes keep their
  // names apart.
  return e ? flag(e, eventName(n).c_str(), false) : false;
}

OEResultEnum PlayerProgress::setEventSeen(int n) {
  setFlag(visitedElement(profile()), eventName(n).c_str(), true);
  return save();
}

// ---- owned build spots

bool PlayerProgress::isSpotOwned(const std::wstring& name, int episode, int level) {
  const XMLElement* owned = child("owned");
  if (!owned) return false;
  const std::string key = utf8(name);
  const bool hardcore = mode() == kHardcore;
  for (const XMLElement* s = owned->FirstChildElement("spot"); s; s = s->NextSiblingElement("spot")) {
    const char* n = s->Attribute("name");
    // The null test comes first because the name is compared as a C string.
    if (!n || key != n || !hasIntAttributes(s, {{"episode", episode}, {"level", level}})) continue;
    // Ownership is shared among the normal modes but not with hardcore: a spot added in mode 1 is
    // owned in modes 0 and 2, not in 3.
    if ((s->IntAttribute("mode", 0) == kHardcore) == hardcore) return true;
  }
  return false;
}

OEResultEnum PlayerProgress::addOwnedSpot(const std::wstring& name, int episode, int level) {
  // Adds an entry on each call without looking for an existing one.
  XMLElement* spot = insertFirst(findOrInsert(profile(), "owned"), "spot");
  spot->SetAttribute("name", utf8(name).c_str());
  spot->SetAttribute("episode", episode);
  spot->SetAttribute("level", level);
  spot->SetAttribute("mode", mode());
  return save();
}

// ---- shop upgrades

int PlayerProgress::getUpgradeLevel(int id) {
  // Shop upgrades never apply in hardcore.
  if (mode() == kHardcore) return -1;
  // Hardcore hides the purchases without changing them; the bought level stays readable directly.
  return getBoughtUpgradeLevel(id);
}

int PlayerProgress::getBoughtUpgradeLevel(int id) {
  // Has to precede the cache lookup, since it empties the cache when the profile has changed.
  XMLElement* p = profile();
  const auto cached = mUpgradeCache.find(id);
  if (cached != mUpgradeCache.end()) return cached->second;
  // Stored before the search, so an id that is not found is also answered from the cache next
  // time.
  mUpgradeCache[id] = -1;
  if (const XMLElement* upgrades = p->FirstChildElement("upgrades")) {
    for (const XMLElement* u = upgrades->FirstChildElement("upgrade"); u; u = u->NextSiblingElement("upgrade")) {
      if (u->IntAttribute("id", 0) != id) continue;
      const int level = u->IntAttribute("level", 0);
      mUpgradeCache[id] = level;
      return level;
    }
    return -2;
  }
  // First use in this profile: every id the host knows gets an entry at level -1. The element is
  // filled before it is attached, which works because it already belongs to the document.
  XMLElement* upgrades = p->GetDocument()->NewElement("upgrades");
  if (mHost) {
    for (int each : mHost->upgradeIds()) {
      XMLElement* u = insertFirst(upgrades, "upgrade");
      u->SetAttribute("id", each);
      u->SetAttribute("level", -1);
    }
  }
  p->InsertFirstChild(upgrades);
  save();
  return -1;
}

OEResultEnum PlayerProgress::setUpgradeLevel(int id, int level) {
  XMLElement* upgrades = findOrInsert(profile(), "upgrades");
  // Written after profile() has run, as a profile change noticed later would wipe the new value.
  mUpgradeCache[id] = level;
  // An existing entry is updated in place, so this method adds no second entry for an id.
  for (XMLElement* u = upgrades->FirstChildElement("upgrade"); u; u = u->NextSiblingElement("upgrade")) {
    if (u->IntAttribute("id", 0) == id) {
      u->SetAttribute("level", level);
      return save();
    }
  }
  XMLElement* u = insertFirst(upgrades, "upgrade");
  u->SetAttribute("id", id);
  u->SetAttribute("level", level);
  return save();
}
