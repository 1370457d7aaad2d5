#pragma once
// The pictures of the in-level interface kept by the level controller: the
// ring menu's item icons, feature icons and range circle, taken from the
// animation set "td/ui" (the sets own them).
#include <map>
#include <string>
#include <vector>

namespace render {
class Image;
}

class LevelUiPictures {
 public:
  // Looks every picture up; a missing one stays null and draws nothing.
  void load();

  // The icon of a tower record by its "id", null for an id without one.
  render::Image* towerIcon(int id) const;
  // The feature icons of a record's "addons" words, in word order.
  std::vector<render::Image*> featureIcons(const std::vector<std::string>& addonWords) const;

  render::Image* brush = nullptr;
  render::Image* powerBuff = nullptr;
  render::Image* lvl2 = nullptr;
  render::Image* lvl3 = nullptr;
  render::Image* sell = nullptr;
  render::Image* buy = nullptr;
  render::Image* bar = nullptr;
  render::Image* radius = nullptr; // 336 px across
  render::Image* stars[3] = {nullptr, nullptr, nullptr};
  render::Image* contextMoney = nullptr;
  render::Image* contextGem = nullptr;
  std::map<int, render::Image*> towerIcons;
  std::map<std::string, render::Image*> features; // by icon key

 private:
  render::Image* find(const wchar_t* layer) const;
};

// The icon keys of the "addons" words, each word compared with every
// keyword in a fixed order ("aim" gives "aimed", "tele" "teleportEnemy").
std::vector<std::string> featureKeys(const std::vector<std::string>& addonWords);
