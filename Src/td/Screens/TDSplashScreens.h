#pragma once
// The first screen: the logos listed in "logo/logo.ini", each faded in from
// black, held and faded out, then the main menu. A press skips a logo.
#include "Hud/HUDWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace render {
class Image;
}

struct SplashLogo {
  SplashLogo() = default;
  SplashLogo(const SplashLogo&) = delete;
  SplashLogo& operator=(const SplashLogo&) = delete;
  ~SplashLogo();

  // 0 fade-in (0.5 s), 1 shown (1.5 s), 2 fade-out (0.5 s), 3 finished;
  // the time past a limit is dropped.
  void update(float dt);
  void draw(render::Graphics* graphics) const;

  // Owned; null when the picture did not load.
  render::Image* image = nullptr;
  int phase = 0;
  float time = 0.0f;
};

// The logo names of the list's text: per line, blanks removed, the second
// ";" field cut at ",", carriage returns dropped.
std::vector<std::wstring> splashLogoNames(const std::string& text);

class TDSplashScreens : public HUDWindow {
 public:
  TDSplashScreens();

  void draw(render::Graphics* graphics) override;
  void update(float dt) override;
  // The main menu.
  void onClose() override;
  // The next logo; "done" after the last.
  std::wstring click(int x, int y) override;

  std::vector<std::unique_ptr<SplashLogo>> logos;
  int current = 0;
};
