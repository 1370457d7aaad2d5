#pragma once
// The episode select over "td/episode_select": a carousel of episode plates
// dragged with the pointer or turned by the arrows, the centred episode's
// title, the player's stars, "play", "back" and "shop". The window turns
// its pages itself; the dispatcher acts on the names and on the plate index
// hitTest gives.
#include "Hud/HUDWindow.h"
#include "Screens/EpisodeCarousel.h"

#include <memory>
#include <string>

class TDMap;

class HUDEpisodeSelectIOS : public HUDWindow {
 public:
  HUDEpisodeSelectIOS();
  ~HUDEpisodeSelectIOS() override;

  void draw(render::Graphics* graphics) override;
  void update(float dt) override;
  void onMouseMove(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDown(int x, int y) override;
  // The centred episode to play, on "play" or on the centre plate at rest,
  // when it can be played; else -1. Silent, and turns no pages: it is also
  // asked when nothing is released.
  int hitTest(int x, int y) override;
  // The base click; an arrow released at rest also turns the page.
  std::wstring click(int x, int y) override;

  void addPlate(int episodeNumber);
  void onPageChanged(int page);
  void onDragStarted();
  void onSettled();

  std::unique_ptr<EpisodeCarousel> carousel;
  int playFade = 0;
  bool pressed = false;
  std::unique_ptr<TDFrameEntry> lockFrame;
  std::unique_ptr<TDFrameEntry> newFrame;

 private:
  // The name of the visible clickable frame under the point, without a
  // sound.
  std::wstring frameAt(int x, int y) const;
  void setTitle(int page);
  TDMap* map;
};

// The first "%d" of the text replaced by the number; every other character,
// "%" included, kept as it is.
std::wstring insertNumber(const std::wstring& text, int number);
