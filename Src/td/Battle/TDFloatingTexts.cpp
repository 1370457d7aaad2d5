/*
 * Moves, fades and draws short-lived texts with an optional picture beside them. add creates an
 * item and sets only its position, kind and icon, leaving the text, speed and life to the caller.
 * update ages the items and deletes those whose life is over, and draw chooses the font once for
 * them all.
 */
#include "Battle/TDFloatingTexts.h"

#include "App/Game.h"
#include "App/GameWindow.h"

#include "Content/TDResources.h"
#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "Util/ListHelpers.h"

namespace {

const render::Image* uiPicture(const wchar_t* layerName) {
  const TDFrameEntry* frame = TDResources::Instance()->findFrame(L"td/ui", layerName, "");
  return frame ? frame->picture : nullptr;
}

} // namespace

void TDFloatingText::update(float dt) {
  if (!alive) return;
  elapsed += dt;
  // Speeds are in units of 15 a second: a vx of 2 moves the text by 30 in one second.
  x += dt * vx * 15.0f;
  y += dt * vy * 15.0f;
  alive = life > elapsed;
}

void TDFloatingText::draw(render::Graphics& graphics) {
  // Fades over the last quarter of a second: with a life of 1 s, the alpha is 0.4 at 0.9 s. Before
  // that the item relies on the white set at the end of the previous draw.
  if (elapsed > life - 0.25f) graphics.SetColor(1.0f, 1.0f, 1.0f, (life - elapsed) * 4.0f);
  if (icon) {
    auto param = graphics.DrawImage(icon).Translate(math::Point2(x, y));
    param->mAlignX = 2;
    param->mAlignY = 2;
  }
  if (!text.empty() && graphics.mFont) {
    const float scale = 0.75f;
    // The position is divided by the scale because scaling shrinks it as well: an x of 61 becomes
    // 75 / 0.75 = 100, which lands at 75 again.
    auto param = graphics.DrawText(text).Translate(math::Point2((x + 14.0f) / scale, y / scale)).Scale(scale);
    param->mAlignX = 0;
    param->mAlignY = 2;
  }
  graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

TDFloatingTexts::TDFloatingTexts()
    : font(resource::ResourceManager::Instance()->Get<render::BMFont>(L"td/data/fonts/main_32_2")) {
  // Only kinds 2 and 4 are given a picture here, and a missing frame leaves theirs null, so the
  // text is drawn alone.
  icons[2] = uiPicture(L"ui/immune");
  icons[4] = uiPicture(L"ui/money");
}

TDFloatingTexts::~TDFloatingTexts() { deleteAll(items); }

// The list keeps ownership, so the returned pointer is good only until the update that ends the
// item's life.
TDFloatingText* TDFloatingTexts::add(float x, float y, int32_t kind) {
  auto* item = new TDFloatingText();
  item->x = x;
  item->y = y;
  item->kind = kind;
  if (kind >= 0 && static_cast<size_t>(kind) < icons.size()) item->icon = icons[static_cast<size_t>(kind)];
  items.push_back(item);
  return item;
}

void TDFloatingTexts::update(float dt) {
  for (TDFloatingText* item : items) item->update(dt);
  std::vector<TDFloatingText*> kept;
  kept.reserve(items.size());
  for (TDFloatingText* item : items) {
    if (item->alive) {
      kept.push_back(item);
    } else {
      delete item;
    }
  }
  items.swap(kept);
}

void TDFloatingTexts::draw(render::Graphics& graphics) {
  Game* game = Game::instance();
  GameWindow* board = game ? game->rootBoard() : nullptr;
  // The board's font comes before the one loaded here, which serves when there is no game or
  // board.
  const resource::ResourceHandle<render::Font>& selected = board ? board->font(L"main_32_2") : font;
  // While the font is not loaded, the one already set in the graphics stays in use.
  if (selected && selected->IsLoaded()) graphics.mFont = selected.Get();
  for (TDFloatingText* item : items) item->draw(graphics);
}
