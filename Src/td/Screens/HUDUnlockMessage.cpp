/*
 * Turns each listed picture in the folder's "icons" group into a hidden frame, then presents the
 * unlocked ids by switching which frame is visible. The constructor builds the frames, keeps the
 * ids that have a picture and shows the first one; click then moves `current` along that list. Ids
 * and frames are matched only by the name iconName builds, so it has to spell names exactly as the
 * folder does.
 */
#include "Screens/HUDUnlockMessage.h"

#include "Content/GamePictures.h"
#include "Content/LocalStrings.h"
#include "Hud/HudFonts.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/Graphics.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

std::wstring iconName(int id) { return L"icons/id" + std::to_wstring(id); }

} // namespace

HUDUnlockMessage::HUDUnlockMessage(const std::vector<int>& itemIds) {
  loadPsd(L"td/data/message");
  if (folder) {
    file::FileList names;
    folder->ListImages(L"icons", false, names, false);
    for (const std::wstring& name : names) {
      const base::ImageInfo* record = folder->GetImage(name);
      if (!record) {
        OE_LOG(L"layer '%s' is listed but has no record; skipped\n", name);
        continue;
      }
      auto icon = std::make_unique<TDFrameEntry>();
      icon->ownsPicture = true;
      icon->x = record->mRect.x;
      icon->y = record->mRect.y;
      icon->w = record->mRect.width;
      icon->h = record->mRect.height;
      icon->name = name;
      icon->drawOrder = static_cast<int32_t>(record->mIndex);
      icon->visible = false;
      icon->picture = loadGamePicture(record->mName, folder.get());
      // The raw pointer is taken before the move that gives the frame away; afterwards `icon` is
      // empty.
      icons.push_back(icon.get());
      frames.push_back(std::move(icon));
    }
    sortFrames();
  }
  for (int id : itemIds) {
    const std::wstring name = iconName(id);
    const bool pictured = std::any_of(icons.begin(), icons.end(), [&](const TDFrameEntry* i) { return i->name == name; });
    if (pictured) items.push_back(id);
  }
  setFont(rootBoardFont(L"main_32_2"));
  LocalStrings* strings = LocalStrings::Instance();
  setText(L"caption", strings->get(L"unlock_caption"));
  setText(L"button", strings->get(L"unlock_button"));
  current = 0;
  if (!items.empty()) showItem(items.front());
}

HUDUnlockMessage::~HUDUnlockMessage() { releaseFolder(); }

// An id with no matching icon hides every picture and leaves the previous text standing.
void HUDUnlockMessage::showItem(int id) {
  const std::wstring name = iconName(id);
  for (TDFrameEntry* icon : icons) {
    icon->visible = icon->name == name;
    if (icon->visible) setText(L"message", LocalStrings::Instance()->get(L"unlock_" + std::to_wstring(id)));
  }
}

std::wstring HUDUnlockMessage::click(int x, int y) {
  if (HUDWindow::click(x, y) != L"ok") return std::wstring();
  ++current;
  // With two items the first "ok" makes current 1 and shows items[1], the second makes it 2 and is
  // reported. An empty list reports the first "ok".
  if (current >= static_cast<int>(items.size())) return L"ok";
  showItem(items[static_cast<size_t>(current)]);
  return std::wstring();
}

HUDWindow::FontHandle HUDUnlockMessage::textFont(const std::wstring& place) const {
  return rootBoardFont(place == L"button" ? L"main_80" : L"main_32_2");
}
