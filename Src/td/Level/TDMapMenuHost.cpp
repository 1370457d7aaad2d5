/*
 * Answers the ring menu from the level controller's fields as they stand at the moment of the
 * call, so a change of money, gems or level needs no notice here. A missing purse reads as 0, a
 * missing record or unlock table as null or false. Sounds and tutorial events go the other way,
 * out to global services.
 */
#include "Level/TDMapMenuHost.h"

#include "Content/SoundTags.h"
#include "Content/UpgradeTable.h"
#include "Hud/HudFonts.h"
#include "Level/TDMap.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"
#include "Level/TutorialEvents.h"
#include "Level/UnlockTable.h"

const TDProtoTable* TDMapMenuHost::menuRecords() const { return mMap.protoTable; }

// Hands the caller a record of its own; episode, level and mode go into the query as the place.
std::unique_ptr<TDProto> TDMapMenuHost::upgradedRecord(int id) const {
  if (!mMap.protoTable) return nullptr;
  const UpgradeQuery query{mMap.progress, mMap.unlocks, {mMap.episode, mMap.level, mMap.mode}};
  return TDProto::createUpgraded(id, *mMap.protoTable, mMap.upgrades, query);
}

bool TDMapMenuHost::buildableInLevel(int id) const {
  return mMap.unlocks && mMap.unlocks->isAvailableInLevel(id, {mMap.episode, mMap.level, mMap.mode});
}

int TDMapMenuHost::menuMoney() const { return mMap.purse ? mMap.purse->money : 0; }
int TDMapMenuHost::menuGems() const { return mMap.purse ? mMap.purse->gems : 0; }
const LevelUiPictures* TDMapMenuHost::menuPictures() const { return mMap.uiPictures; }
resource::ResourceHandle<render::Font> TDMapMenuHost::menuFont() const { return rootBoardFont(L"main_32_2"); }
void TDMapMenuHost::menuSound(const std::wstring& tag) { qz::SoundTags::Instance()->play(tag); }
void TDMapMenuHost::menuEvent(const std::wstring& name) { tutorialEvent(name); }
