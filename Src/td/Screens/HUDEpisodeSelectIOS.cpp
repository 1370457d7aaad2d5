/*
 * Lets the player choose an episode by turning a carousel that this window fills, feeds with
 * pointer input and draws between its own pictures and its buttons. The constructor builds the
 * plates while the image folder is loaded, then connects the carousel's callbacks. Those callbacks
 * change the title and drive playFade, which update turns into the play button's opacity: 0 shown,
 * 1 fading out, 2 hidden, 3 fading in. The page to play is read back through hitTest.
 */
#include "Screens/HUDEpisodeSelectIOS.h"

#include "Content/FolderImages.h"
#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Content/TDButtonFrame.h"
#include "Content/TDFrameEntry.h"
#include "Hud/HUD.h"
#include "Hud/HudFonts.h"
#include "Level/EpisodeSetup.h"
#include "Level/TDMap.h"

#include "Ostrane/Core/Base/Math/Rect.h"
#include "Ostrane/Core/Render/Graphics.h"

namespace {

// Where a press may start a drag, and where the centred plate is hit.
const float kDragTop = 176.0f;
const float kDragBottom = 574.0f;
const math::RectF kClip(40.0f, 0.0f, 940.0f, 768.0f);

bool inCentralPlate(int x, int y) { return x >= 323 && x <= 701 && y >= 201 && y <= 569; }

} // namespace

// For "Get %d stars" and 30 the result is "Get 30 stars"; a text without the mark comes back
// unchanged.
std::wstring insertNumber(const std::wstring& text, int number) {
  const size_t at = text.find(L"%d");
  if (at == std::wstring::npos) return text;
  return text.substr(0, at) + std::to_wstring(number) + text.substr(at + 2);
}

HUDEpisodeSelectIOS::HUDEpisodeSelectIOS() : map(HUD::currentMap()) {
  loadPsd(L"td/episode_select");
  setFont(rootBoardFont(L"main_42_3"));
  PlayerProgress* progress = map ? map->progress : nullptr;
  carousel = std::make_unique<EpisodeCarousel>(progress ? progress->getLastEpisode() : 0);
  // Both shared frames must exist before addPlate runs, because the plates keep plain pointers to
  // them.
  lockFrame.reset(createFrameFromLayer(folder.get(), L"plates/lock"));
  newFrame.reset(createFrameFromLayer(folder.get(), L"plates/new"));
  const int episodes = map ? map->episodeCount() : 0;
  for (int n = 1; n <= episodes; ++n) addPlate(n);
  // A stored episode the table no longer has would leave no plate centred.
  carousel->clampPage();

  carousel->pageChanged.Reset(new base::MemberDelegate1<HUDEpisodeSelectIOS, int, void>(
      this, &HUDEpisodeSelectIOS::onPageChanged));
  carousel->dragStarted.Reset(
      new base::MemberDelegate0<HUDEpisodeSelectIOS, void>(this, &HUDEpisodeSelectIOS::onDragStarted));
  carousel->settled.Reset(
      new base::MemberDelegate0<HUDEpisodeSelectIOS, void>(this, &HUDEpisodeSelectIOS::onSettled));

  LocalStrings* strings = LocalStrings::Instance();
  setTitle(carousel->page);
  setText(L"caption", strings->get(L"episodes_caption"));
  const int stars = progress ? progress->countStars(-1) : 0;
  const int levels = map ? totalLevelCount(map->episodeSetup) : 0;
  // Three stars can be won per level, so 12 stars over 10 levels read "12/30".
  setText(L"stars", std::to_wstring(stars) + L"/" + std::to_wstring(3 * levels));
  // The folder can go now: the pictures that needed it were created above, and no plate is added
  // later.
  releaseFolder();
}

HUDEpisodeSelectIOS::~HUDEpisodeSelectIOS() = default;

// Numbers start at 1 for the picture names, while the map and the progress count episodes from 0:
// number 1 loads "plates/chapter_01" and asks about episode 0.
void HUDEpisodeSelectIOS::addPlate(int episodeNumber) {
  const int e = episodeNumber - 1;
  EpisodePlate plate;
  plate.picture.reset(createFrameFromLayer(folder.get(), L"plates/chapter_0" + std::to_wstring(episodeNumber)));
  const bool playable = map && map->isEpisodeAvailable(e);
  const int levels = map ? map->levelCount(e, false) : -1;
  LocalStrings* strings = LocalStrings::Instance();
  // A level count of -1 gives the coming-soon caption, and 0 gives none. A locked episode that has
  // levels takes the other branch and names the stars it needs; the map cannot be null there,
  // since levels is above 0.
  if (playable || levels <= 0) {
    if (levels == -1) plate.caption = strings->get(L"comingSoon");
    plate.lock = playable ? nullptr : lockFrame.get();
  } else {
    plate.caption = insertNumber(strings->get(L"unlockEpisodeText"), episodeStarsRequired(map->episodeSetup, e));
    plate.lock = lockFrame.get();
  }
  if (playable && map->progress) {
    // The stored value is a level count from an earlier visit. With 12 stored and 15 levels now,
    // the badge shows; the hardcore levels, mode 3, are compared separately.
    const bool unseen = map->progress->isEpisodeVisited(e, 0) < levels ||
                        map->progress->isEpisodeVisited(e, 3) < map->levelCount(e, true);
    if (unseen) plate.badge = newFrame.get();
  }
  carousel->addPlate(std::move(plate));
}

void HUDEpisodeSelectIOS::setTitle(int page) {
  const bool hardcore = map && map->mode == 3;
  const std::wstring key = (hardcore ? L"episodeHardcore" : L"episode") + std::to_wstring(page);
  setText(L"levelName", LocalStrings::Instance()->get(key));
}

void HUDEpisodeSelectIOS::onPageChanged(int page) { setTitle(page); }

void HUDEpisodeSelectIOS::onDragStarted() {
  // A button that is already hidden stays hidden instead of starting another fade.
  if (playFade != 2) playFade = 1;
}

void HUDEpisodeSelectIOS::onSettled() { playFade = 3; }

void HUDEpisodeSelectIOS::update(float dt) {
  HUDWindow::update(dt);
  carousel->update(dt);
  if (TDButtonFrame* left = findButton(L"arrow_left")) left->visible = carousel->page > 0;
  // Without plates the count less one is -1, so this arrow is hidden as well.
  if (TDButtonFrame* right = findButton(L"arrow_right")) right->visible = carousel->page < carousel->count() - 1;
  TDButtonFrame* play = findButton(L"play");
  if (!play) return;
  float& alpha = play->tint[3];
  switch (playFade) {
  case 0:
    for (float& c : play->tint) c = 1.0f;
    break;
  case 1:
    // A full fade takes a quarter of a second in either direction.
    alpha -= 4.0f * dt;
    if (alpha <= 0.0f) {
      alpha = 0.0f;
      playFade = 2;
    }
    break;
  case 3:
    alpha += 4.0f * dt;
    if (alpha >= 1.0f) {
      alpha = 1.0f;
      playFade = 0;
    }
    break;
  default: break;
  }
  // At zero opacity the button is also made invisible, which keeps frameAt from finding it.
  play->visible = alpha != 0.0f;
}

void HUDEpisodeSelectIOS::onMouseMove(int x, int y) {
  HUDWindow::onMouseMove(x, y);
  if (!pressed) return;
  if (carousel->atRest()) {
    // The height matters only where the drag starts; once begun, it goes on outside this band.
    if (y >= kDragTop && y <= kDragBottom) carousel->startDrag(static_cast<float>(x), static_cast<float>(y));
  } else {
    carousel->drag(static_cast<float>(x), static_cast<float>(y));
  }
}

// A press that lands on a named frame must not become a drag. The base click is called by name so
// that an arrow does not turn the page on the press.
void HUDEpisodeSelectIOS::onMouseDown(int x, int y) { pressed = HUDWindow::click(x, y).empty(); }

void HUDEpisodeSelectIOS::onMouseUp(int x, int y) {
  // Without the pressed check, letting go of an arrow could have its running slide judged as a
  // drag, as an offset of 320 is over the quarter page that turns to another plate.
  if (pressed) carousel->release();
  pressed = false;
}

std::wstring HUDEpisodeSelectIOS::frameAt(int x, int y) const {
  const float px = static_cast<float>(x);
  const float py = static_cast<float>(y);
  for (const auto& button : buttons) {
    if (button->visible && px >= button->x && px <= button->x + button->w && py >= button->y &&
        py <= button->y + button->h) {
      return button->name;
    }
  }
  return std::wstring();
}

int HUDEpisodeSelectIOS::hitTest(int x, int y) {
  const std::wstring name = frameAt(x, y);
  if (name == L"play" || (inCentralPlate(x, y) && carousel->atRest())) {
    const int page = carousel->page;
    // The count check covers an empty carousel, where the page is 0 but there is no plate.
    return page < carousel->count() && map && map->isEpisodeAvailable(page) ? page : -1;
  }
  return -1;
}

std::wstring HUDEpisodeSelectIOS::click(int x, int y) {
  const std::wstring name = HUDWindow::click(x, y);
  if (!carousel->atRest()) return name;
  // The bounds are checked here because the turn methods change the page unchecked.
  if (name == L"arrow_left" && carousel->page > 0) carousel->turnBack();
  if (name == L"arrow_right" && carousel->page < carousel->count() - 1) carousel->turnForward();
  return name;
}

void HUDEpisodeSelectIOS::draw(render::Graphics* graphics) {
  if (!graphics) return;
  // The window's pictures, then the plates clipped, then the buttons and
  // texts over them.
  std::vector<std::unique_ptr<TDButtonFrame>> heldButtons;
  // With the buttons and texts swapped out, the base draw has just the pictures left to paint.
  // They must be swapped back before the locals end, or they would be destroyed with them.
  heldButtons.swap(buttons);
  std::vector<HUDTextEntry> heldTexts;
  heldTexts.swap(texts);
  HUDWindow::draw(graphics);
  heldButtons.swap(buttons);
  heldTexts.swap(texts);

  graphics->SetClipRect(kClip);
  carousel->draw(graphics);
  graphics->ResetClipRect();

  std::vector<std::unique_ptr<TDFrameEntry>> heldFrames;
  // The second pass holds the pictures back instead, so they do not cover the plates.
  heldFrames.swap(frames);
  HUDWindow::draw(graphics);
  heldFrames.swap(frames);
}
