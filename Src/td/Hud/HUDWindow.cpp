/*
 * Loads a screen from a picture folder, then updates, hit-tests and draws it. openFolder must
 * succeed first, because the loaders use the folder without checking it; pictures, buttons and
 * text places are read next, and the frames are sorted last. Layers become frames, clickable
 * buttons or named text rectangles, and setText supplies the words that draw matches to those
 * rectangles by name. A folder that cannot be opened leaves the lists empty, and the other methods
 * then have nothing to go through.
 */
#include "Hud/HUDWindow.h"

#include "Content/GamePictures.h"
#include "Content/LocalStrings.h"
#include "Content/SoundTags.h"
#include "Hud/HUDButtonOver.h"
#include "Hud/HudFonts.h"
#include "Level/TDMap.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/Math/Transform3D.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/Graphics.h"

#include <algorithm>

int HUDWindow::sTearingDown = 0;

namespace {

// Screens scale their content about the centre of the design screen.
constexpr float kCentreX = 512.0f;
constexpr float kCentreY = 384.0f;

// The frame takes the record's rectangle and, with a container, its picture.
void placeOnLayer(TDFrameEntry& frame, const base::ImageInfo& record, file::ImageContainer* pictures) {
  // A null container means that only the rectangle is wanted, as for text places.
  frame.ownsPicture = true;
  frame.x = record.mRect.x;
  frame.y = record.mRect.y;
  frame.w = record.mRect.width;
  frame.h = record.mRect.height;
  frame.visible = true;
  if (pictures) frame.picture = loadGamePicture(record.mName, pictures);
}

// Scales everything drawn while it lives about the design screen's centre,
// after whatever transform the context already had.
class ScaleAboutCentre {
 public:
  // The context must not be null, since its transform is read at once. At a scale of 0.5 the point
  // x = 0 goes to -512, then -256, then 256, while x = 512 stays where it is.
  ScaleAboutCentre(render::Graphics* graphics, float scale) : mGraphics(graphics), mPrevious(graphics->mTransform) {
    if (scale == 1.0f) return;
    mTransform.Translate(-kCentreX, -kCentreY, 0.0f);
    mTransform.Scale(scale, scale, 1.0f);
    mTransform.Translate(kCentreX, kCentreY, 0.0f);
    if (mPrevious) mTransform.Combine(*mPrevious);
    // The context now points into this object, so it must live until the scaled drawing is done.
    // The destructor puts the old pointer back, also on an early return from draw.
    graphics->mTransform = &mTransform;
  }
  ~ScaleAboutCentre() { mGraphics->mTransform = mPrevious; }
  ScaleAboutCentre(const ScaleAboutCentre&) = delete;
  ScaleAboutCentre& operator=(const ScaleAboutCentre&) = delete;

 private:
  render::Graphics* mGraphics;
  math::Transform3D* mPrevious;
  math::Transform3D mTransform;
};

bool holds(const TDFrameEntry& frame, float x, float y) {
  return x >= frame.x && x <= frame.x + frame.w && y >= frame.y && y <= frame.y + frame.h;
}

} // namespace

// "button/play.png" gives "play". A dot before the last slash belongs to a folder name and is
// ignored, so "a.b/play" gives "play" too.
std::wstring layerBaseName(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"/\\");
  const size_t start = slash == std::wstring::npos ? 0 : slash + 1;
  const size_t dot = path.rfind(L'.');
  const size_t end = dot == std::wstring::npos || dot < start ? path.size() : dot;
  return path.substr(start, end - start);
}

HUDWindow::HUDWindow() : font(rootBoardFont(L"main_42_3")) {}

// The folder is open only while loadPsd reads it. The fields set after loading start the window at
// rest, unscaled and without an offset.
HUDWindow::HUDWindow(const std::wstring& folderPath) : HUDWindow() {
  loadPsd(folderPath);
  time = 0.0f;
  phase = 0;
  offsetX = offsetY = 0.0f;
  scale = 1.0f;
  releaseFolder();
}

HUDWindow::~HUDWindow() = default;

void HUDWindow::restoreGameState(TDMap* map, int state) {
  // Without a map, or while windows are being torn down, the state is left as it is.
  if (map && !tearingDown()) map->gameState = state;
}

void HUDWindow::releaseFolder() { folder.reset(); }

bool HUDWindow::openFolder(const std::wstring& folderPath) {
  folder = file::FileManager::Instance()->OpenImageContainer(folderPath);
  if (folder) return true;
  OE_LOG(L"picture folder '%s' cannot be opened; the window stays empty\n", folderPath);
  return false;
}

void HUDWindow::loadPictures() {
  // Frames are collected in list order; their draw order comes from the record's index and takes
  // effect in sortFrames.
  file::FileList names;
  folder->ListImages(L"", false, names, false);
  for (const std::wstring& name : names) {
    const base::ImageInfo* record = folder->GetImage(name);
    if (!record) {
      OE_LOG(L"layer '%s' is listed but has no record; skipped\n", name);
      continue;
    }
    auto frame = std::make_unique<TDFrameEntry>();
    placeOnLayer(*frame, *record, folder.get());
    frame->name = name;
    frame->drawOrder = static_cast<int32_t>(record->mIndex);
    frames.push_back(std::move(frame));
  }
}

void HUDWindow::loadTextPlaces() {
  file::FileList names;
  folder->ListImages(L"text", false, names, false);
  for (const std::wstring& name : names) {
    const base::ImageInfo* record = folder->GetImage(name);
    if (!record) {
      OE_LOG(L"layer '%s' is listed but has no record; skipped\n", name);
      continue;
    }
    auto place = std::make_unique<TDFrameEntry>();
    placeOnLayer(*place, *record, nullptr);
    place->name = name;
    // Places are keyed by base name, the name setText must use. A later layer with the same base
    // name replaces the earlier one.
    textPlaces[layerBaseName(name)] = std::move(place);
  }
}

void HUDWindow::sortFrames() {
  // The stable sort keeps frames of equal draw order in the order they were listed.
  std::stable_sort(frames.begin(), frames.end(),
                   [](const auto& a, const auto& b) { return byDrawOrder(a.get(), b.get()); });
}

void HUDWindow::loadPsd(const std::wstring& folderPath) {
  if (!openFolder(folderPath)) return;
  loadPictures();
  file::FileList names;
  folder->ListImages(L"button", true, names, false);
  for (const std::wstring& name : names) {
    const base::ImageInfo* record = folder->GetImage(name);
    if (!record) {
      OE_LOG(L"layer '%s' is listed but has no record; skipped\n", name);
      continue;
    }
    auto button = std::make_unique<TDButtonFrame>();
    placeOnLayer(*button, *record, folder.get());
    // The short name is what click returns and findButton looks for; frames keep the name as
    // listed.
    button->name = layerBaseName(name);
    buttons.push_back(std::move(button));
  }
  loadTextPlaces();
  sortFrames();
}

// The buttons go into the caller's list as raw pointers that the caller must delete, not into the
// window's own buttons, so the window's update, click and draw do not reach them. The folder stays
// open afterwards until releaseFolder or another openFolder.
void HUDWindow::loadHoverButtonScreen(const std::wstring& folderPath, std::vector<HUDButtonOver*>& hoverButtons) {
  if (!openFolder(folderPath)) return;
  loadPictures();
  file::FileList groups;
  folder->ListGroups(L"button", groups, true);
  for (const std::wstring& group : groups) {
    HUDButtonOver* button = HUDButtonOver::create(folder.get(), group);
    // A group without a place has already been logged by create.
    if (!button) continue;
    // The text is looked up by the whole group name, such as "b2_play", while the button's click
    // name is only "play".
    button->label = LocalStrings::Instance()->get(group);
    button->font = rootBoardFont(group == L"b2_play" ? L"main_80" : L"main_42_3");
    hoverButtons.push_back(button);
  }
  loadTextPlaces();
  sortFrames();
}

// One entry is kept per place, so setting a text again replaces it. A place the folder lacks is
// stored too, but draw passes over it.
void HUDWindow::setText(const std::wstring& place, const std::wstring& text) {
  for (HUDTextEntry& entry : texts) {
    if (entry.name == place) {
      entry.text = text;
      return;
    }
  }
  texts.push_back(HUDTextEntry{place, text});
}

TDButtonFrame* HUDWindow::findButton(const std::wstring& name) {
  for (const auto& button : buttons) {
    if (button->name == name) return button.get();
  }
  return nullptr;
}

void HUDWindow::setFrameVisible(const std::wstring& name, bool visible) {
  for (const auto& frame : frames) {
    // No early exit: frames that share the name are switched together.
    if (frame->name == name) frame->visible = visible;
  }
}

void HUDWindow::update(float dt) {
  time += dt;
  for (const auto& button : buttons) button->update(dt);
}

void HUDWindow::onMouseMove(int x, int y) {
  pointerX = static_cast<float>(x);
  pointerY = static_cast<float>(y);
  for (const auto& button : buttons) button->hoverTest(pointerX, pointerY);
}

int HUDWindow::hitTest(int x, int y) {
  // Returns the index of the first match, with edges included. Visibility is not looked at here,
  // unlike in click.
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (holds(*buttons[i], static_cast<float>(x), static_cast<float>(y))) return static_cast<int>(i);
  }
  return -1;
}

std::wstring HUDWindow::click(int x, int y) {
  for (const auto& button : buttons) {
    // Where buttons overlap, the first visible one in the list wins. The sound plays only on a
    // hit, and a miss returns an empty string.
    if (!button->visible || !holds(*button, static_cast<float>(x), static_cast<float>(y))) continue;
    qz::SoundTags::Instance()->play(L"simple");
    return button->name;
  }
  return std::wstring();
}

void HUDWindow::draw(render::Graphics* graphics) {
  if (!graphics) return;
  // Stays alive to the end of the function, so frames, buttons and texts are scaled together.
  const ScaleAboutCentre scaled(graphics, scale);
  // Frames come first, then buttons, then texts, so later groups cover earlier ones.
  for (const auto& frame : frames) {
    if (!frame->visible || !frame->picture) continue;
    graphics->DrawImage(frame->picture).Translate(math::Point2(frame->x + offsetX, frame->y + offsetY));
  }
  for (const auto& button : buttons) {
    if (button->visible) button->draw(*graphics, 1.0f);
  }
  graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  if (texts.empty()) return;
  const FontHandle captionFont = rootBoardFont(L"main_80");
  // Kept so that the caller's font can be put back after the loop has changed it for the texts.
  render::Font* previousFont = graphics->mFont;
  for (const HUDTextEntry& entry : texts) {
    const auto found = textPlaces.find(entry.name);
    if (found == textPlaces.end()) continue;
    const TDFrameEntry& place = *found->second;
    const bool caption = entry.name == L"caption" || entry.name == L"levelResult";
    // Declared before text, so it is destroyed after it: the font is still held when the text
    // object ends. For the two caption names it stays empty, and captionFont, held outside the
    // loop, is used.
    const FontHandle own = caption ? FontHandle() : textFont(entry.name);
    graphics->mFont = caption ? captionFont.Get() : own.Get();
    // A text whose font is missing is skipped without stopping the others.
    if (!graphics->mFont) continue;
    graphics->SetColor(place.tint[0], place.tint[1], place.tint[2], place.tint[3]);
    // Lines wrap at the place's width and are centred on its middle: x = 100 and w = 200 put the
    // text about x = 200, plus the offset.
    auto text = graphics->DrawText(entry.text, place.w, 0.0f, 2, false);
    text->mAlignX = 2;
    text->mAlignY = 2;
    text.Translate(math::Point2(place.x + place.w / 2.0f + offsetX, place.y + place.h / 2.0f + offsetY));
  }
  graphics->mFont = previousFont;
  // The place's tint must not colour what is drawn next.
  graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}
