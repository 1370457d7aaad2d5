/*
 * Gives the ring menu a narrow interface to the level, with TDMap only forward declared.
 */
#pragma once
// The level controller as the ring menu sees it.
#include "Hud/RadialMenu.h"

class TDMap;

class TDMapMenuHost : public RadialMenuHost {
 public:
  explicit TDMapMenuHost(TDMap& map) : mMap(map) {}

  const TDProtoTable* menuRecords() const override;
  std::unique_ptr<TDProto> upgradedRecord(int id) const override;
  bool buildableInLevel(int id) const override;
  int menuMoney() const override;
  int menuGems() const override;
  const LevelUiPictures* menuPictures() const override;
  resource::ResourceHandle<render::Font> menuFont() const override;
  void menuSound(const std::wstring& tag) override;
  void menuEvent(const std::wstring& name) override;

 private:
  // A reference, not ownership: the map makes this host in initLevelUI and deletes it in
  // deleteLevelUI.
  TDMap& mMap;
};
