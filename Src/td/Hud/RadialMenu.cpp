/*
 * Builds the ring menu's items, runs its opening and closing, places the items on the ring and
 * answers which one a point touches. A build function fills the items, then update advances the
 * timer and calls layout, which sets the angles that both hit testing and drawing read; update
 * must therefore run before either is meaningful. The host supplies records, sounds and events.
 * Angles are measured from +y towards +x, so 0 lies at +y, 90 at +x, 180 at -y and 270 at -x.
 */
#include "Hud/RadialMenu.h"

#include "Content/TDFrameEntry.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"

#include <algorithm>
#include <cmath>

namespace {

// Away from the edges each family's base tower keeps its side of the spot.
bool fixedAngle(const TDProto* record, float& angle) {
  if (!record) return false;
  switch (record->id) {
  case 10000: angle = 270.0f; return true;
  case 20000: angle = 180.0f; return true;
  case 30000: angle = 0.0f; return true;
  case 40000: angle = 90.0f; return true;
  default: return false;
  }
}

} // namespace

float ringRadians(float degrees) { return degrees * 3.14f / 180.0f; }

RadialMenuItem::~RadialMenuItem() = default;

RadialMenu::RadialMenu(RadialMenuHost& host) : mHost(host) {
  mHost.menuSound(L"context_in");
  mHost.menuEvent(L"tower_select");
}

RadialMenu::~RadialMenu() { clear(); }

RadialMenuItem* RadialMenu::addItem(int32_t value) {
  auto* item = new RadialMenuItem();
  item->value = value;
  items.push_back(item);
  return item;
}

// Items are appended, not replaced. Each gets its own upgraded copy of a type 1 record that the
// level allows, so the shared table stays untouched.
void RadialMenu::buildSpotMenu(TDFrameEntry* frame) {
  arcStart = 90.0f;
  arcEnd = 270.0f;
  radius = kRadius;
  kind = SpotMenu;
  spotFrame = frame;
  const TDProtoTable* table = mHost.menuRecords();
  if (!table) return;
  for (const auto& record : table->records) {
    if (record->type != 1 || !mHost.buildableInLevel(record->id)) continue;
    std::unique_ptr<TDProto> copy = mHost.upgradedRecord(record->id);
    if (!copy) continue;
    RadialMenuItem* item = addItem(record->id);
    // The price is read before the move below, which leaves `copy` null.
    item->price = copy->cost;
    item->ownedRecord = std::move(copy);
    item->record = item->ownedRecord.get();
  }
}

void RadialMenu::buildBuySpotMenu(TDFrameEntry* frame) {
  kind = BuySpotMenu;
  spotFrame = frame;
  const TDSpot* spot = SpotSpriteSet::spotOf(frame);
  // The item has no record, which is what makes the drawing use the buy picture and the caption
  // instead of an icon and a price.
  RadialMenuItem* item = addItem(1);
  if (spot) item->caption = buySpotCaption(spot->cost_gold, spot->cost_real);
}

void RadialMenu::update(float dt) {
  timer += dt;
  // The timer restarts once open and then runs on, driving the pulsing range ring.
  if (state == Opening && timer > kFadeTime) {
    state = Open;
    timer = 0.0f;
  } else if (state == Closing && timer > kFadeTime) {
    // A finished close returns to the Open state, so `visible` alone tells that the menu is gone;
    // hitTest has to check both.
    visible = false;
    state = Open;
  }
  layout();
}

void RadialMenu::close() {
  if (state == Closing) return;
  mHost.menuSound(L"context_out");
  timer = 0.0f;
  state = Closing;
}

float RadialMenu::openingFactor() const {
  float q = 1.0f;
  if (state == Opening) q = timer / kFadeTime;
  // While closing, 0.05 s into the 0.2 s fade gives 0.75.
  if (state == Closing) q = 1.0f - timer / kFadeTime;
  return std::min(1.0f, std::max(0.0f, q));
}

bool RadialMenu::nearEdge() const {
  return centreY < 150.0f || centreY > 650.0f || centreX < 150.0f || centreX > 874.0f;
}

void RadialMenu::layout() {
  const bool edge = nearEdge();
  if (edge) {
    // Each arc is the half circle facing away from its edge. The tests run in order and later ones
    // overwrite earlier ones, so in a corner x decides: a centre at (100, 100) ends with 0 to 180.
    if (centreY < 150.0f) arcStart = 270.0f, arcEnd = 450.0f;
    if (centreY > 650.0f) arcStart = 90.0f, arcEnd = 270.0f;
    if (centreX < 150.0f) arcStart = 0.0f, arcEnd = 180.0f;
    if (centreX > 874.0f) arcStart = 180.0f, arcEnd = 360.0f;
    // Layout runs on every update; without the flag the order would flip each time.
    if (!edgeFlag) {
      edgeFlag = true;
      if (centreX > 150.0f && centreY > 150.0f) std::reverse(items.begin(), items.end());
    }
  }
  const size_t n = items.size();
  if (n == 0) return;
  // Near an edge both ends of the arc are used; a single item sits at its
  // start rather than at 0 / 0.
  const size_t divisions = edge ? n - 1 : n;
  // Near an edge, three items on a 180 degree arc get a step of 90 and sit at 0, 90 and 180 from
  // its start. Elsewhere the arc's end stays free: four items from 90 to 270 get a step of 45,
  // before the fixed angles override.
  const float step = divisions == 0 ? 0.0f : (arcEnd - arcStart) / static_cast<float>(divisions);
  for (size_t i = 0; i < n; ++i) {
    RadialMenuItem& item = *items[i];
    item.angle = arcStart + step * static_cast<float>(i);
    float fixed = 0.0f;
    if (!edge && fixedAngle(item.record, fixed)) item.angle = fixed;
  }
}

void RadialMenu::itemCentre(const RadialMenuItem& item, float q, float& x, float& y) const {
  const float a = ringRadians(item.angle);
  x = centreX + std::sin(a) * q * ringRadius();
  y = centreY + std::cos(a) * q * ringRadius();
}

int32_t RadialMenu::hitTest(float x, float y) {
  if (items.empty() || state != Open || !visible) return -1;
  for (RadialMenuItem* item : items) {
    float ix = 0.0f, iy = 0.0f;
    // Tested against the fully opened ring, since only an open menu gets this far.
    itemCentre(*item, 1.0f, ix, iy);
    const float dx = x - ix, dy = y - iy;
    if (dx * dx + dy * dy < kHitDistance * kHitDistance) {
      hoveredItem = item;
      return item->value;
    }
  }
  hoveredItem = nullptr;
  return -1;
}

float RadialMenu::priceOf(int32_t value) const {
  for (const RadialMenuItem* item : items) {
    // A value that no item has gives 0, the same answer as for an item without a price.
    if (item->value == value) return item->price;
  }
  return 0.0f;
}

void RadialMenu::clear() {
  for (RadialMenuItem* item : items) delete item;
  items.clear();
  // The hovered pointer aims at one of the items just deleted.
  hoveredItem = nullptr;
}

TDFrameEntry* spotFrameAt(const std::vector<TDFrameEntry*>& spotFrames, int x, int y) {
  for (TDFrameEntry* frame : spotFrames) {
    if (!frame->visible) continue;
    const float dx = frame->x + frame->w / 2.0f - static_cast<float>(x);
    const float dy = frame->y + frame->h / 2.0f - static_cast<float>(y);
    // Squared distances avoid the root; a point 15 px and 20 px off gives 625 and still counts.
    if (dx * dx + dy * dy <= 25.0f * 25.0f) return frame;
  }
  return nullptr;
}

std::string buySpotCaption(int costGold, int costGems) {
  std::string caption;
  // Costs of 100 and 5 give "$100; #5", two zeros an empty caption. The drawing assigns the money
  // and gem pictures to "$" and "#", so both signs must match there.
  if (costGold != 0) caption = "$" + std::to_string(costGold);
  if (costGems != 0) {
    if (!caption.empty()) caption += "; ";
    caption += "#" + std::to_string(costGems);
  }
  return caption;
}
