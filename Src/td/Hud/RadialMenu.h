#pragma once
// The ring menu around a build spot or a tower: the towers a free spot
// allows, the purchase of a locked spot, or a tower's sale and upgrades,
// each an item on a ring with its price. It opens and closes in 0.2 s and
// answers hit tests only while fully open. Positions are the level's map
// coordinates. The level controller owns the one menu and carries out what
// a press on an item asks for.
#include "Content/AttributedText.h"

#include "Ostrane/Core/Base/Math/Transform2D.h"
#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render {
class Graphics;
class Image;
} // namespace render

class LevelUiPictures;
class TDFrameEntry;
class TDProto;
class TDProtoTable;
class TDTower;

// What the menu needs of the level; the level controller implements it.
class RadialMenuHost {
 public:
  virtual ~RadialMenuHost() = default;
  virtual const TDProtoTable* menuRecords() const = 0;
  // A copy of the record of that id with the player's shop upgrades; null
  // when no record has the id.
  virtual std::unique_ptr<TDProto> upgradedRecord(int id) const = 0;
  virtual bool buildableInLevel(int id) const = 0;
  virtual int menuMoney() const = 0;
  virtual int menuGems() const = 0;
  virtual const LevelUiPictures* menuPictures() const = 0;
  virtual resource::ResourceHandle<render::Font> menuFont() const { return {}; }
  virtual void menuSound(const std::wstring& tag) { (void)tag; }
  virtual void menuEvent(const std::wstring& name) { (void)name; }
};

class RadialMenuItem {
 public:
  RadialMenuItem() = default;
  RadialMenuItem(const RadialMenuItem&) = delete;
  RadialMenuItem& operator=(const RadialMenuItem&) = delete;
  ~RadialMenuItem();

  // 0 sell; 1 buy or the in-tier level-up; a tower's "id" in a spot menu; a
  // tier's "levelid" in a tower menu.
  int32_t value = 0;
  // Degrees, set by the layout; the hit test uses the last ones.
  float angle = 0.0f;
  float price = 0.0f;
  const TDProto* record = nullptr;  // ownedRecord's, or the tower's base record
  std::unique_ptr<TDProto> ownedRecord;
  std::string caption;
  AttributedText priceText;
};

class RadialMenu {
 public:
  enum Kind : int32_t { TowerMenu = 0, SpotMenu = 1, BuySpotMenu = 2, LevelUpMenu = 3 };
  enum State : int32_t { Opening = 0, Open = 2, Closing = 3 };

  static constexpr float kRadius = 80.0f;
  static constexpr float kEdgeRadius = 1.3f * 80.0f;
  static constexpr float kFadeTime = 0.2f;
  // An item answers a point closer than this to its centre.
  static constexpr float kHitDistance = 32.0f;

  // Opening, with the sound "context_in" and the tutorial's "tower_select".
  explicit RadialMenu(RadialMenuHost& host);
  RadialMenu(const RadialMenu&) = delete;
  RadialMenu& operator=(const RadialMenu&) = delete;
  ~RadialMenu();

  void buildSpotMenu(TDFrameEntry* spotFrame);
  void buildBuySpotMenu(TDFrameEntry* spotFrame);
  void buildTowerMenu(TDTower* tower);
  RadialMenuItem* addItem(int32_t value);

  // Runs the fade and lays the items out, so a draw changes nothing.
  void update(float dt);
  // Starts closing unless it already does, with the sound "context_out".
  void close();
  // The value of the item within reach of the point, -1 for none (always
  // while not fully open); remembers the item as hovered.
  int32_t hitTest(float x, float y);
  float priceOf(int32_t value) const;
  void clear();

  void draw(render::Graphics& graphics);
  void drawRange(render::Graphics& graphics);
  static void drawCircle(render::Graphics& graphics, float x, float y, float radius);

  // 0 .. 1 while opening, 1 open, 1 .. 0 while closing.
  float openingFactor() const;
  bool nearEdge() const;
  float ringRadius() const { return nearEdge() ? kEdgeRadius : kRadius; }
  // The item's centre on the ring at the opening factor q.
  void itemCentre(const RadialMenuItem& item, float q, float& x, float& y) const;
  // The edge rule, the one reversal of the items and their angles.
  void layout();

  std::vector<RadialMenuItem*> items; // owned
  int32_t kind = SpotMenu;
  int32_t state = Opening;
  float timer = 0.0f;
  bool visible = true;
  int32_t hoveredValue = -1;
  RadialMenuItem* hoveredItem = nullptr;
  TDTower* tower = nullptr;           // not owned
  TDFrameEntry* spotFrame = nullptr;  // not owned
  float arcStart = 0.0f;
  float arcEnd = 360.0f;
  float radius = kRadius;
  float centreX = 0.0f;
  float centreY = 0.0f;
  bool edgeFlag = false;

 private:
  void drawItem(render::Graphics& graphics, RadialMenuItem& item, float q);
  // The range picture scaled by `pictureScale` and, when `withCircles`,
  // the range circle of radius r1 and the fading ring growing to 1.125 r1.
  void drawRangeAt(render::Graphics& graphics, float x, float y, float pictureScale, bool withCircles, float r1);
  // The item's price or caption, rebuilt only when its text changed.
  void drawPriceText(render::Graphics& graphics, RadialMenuItem& item, const std::wstring& text,
                     const math::Transform2D& place);
  // A tower menu's parts (RadialMenuTower.cpp).
  void drawTowerRange(render::Graphics& graphics, float x, float y, float spotRange);
  void drawTowerPreview(render::Graphics& graphics);

  RadialMenuHost& mHost;
};

// Degrees to radians as the ring computes them: with 3.14 for pi.
float ringRadians(float degrees);

// The spot frame the ring opens on: the first visible one whose centre is
// no more than 25 px from the point.
TDFrameEntry* spotFrameAt(const std::vector<TDFrameEntry*>& spotFrames, int x, int y);

// The buy item's caption: "$<gold>" and "#<gems>", each when not 0,
// joined by "; ".
std::string buySpotCaption(int costGold, int costGems);
