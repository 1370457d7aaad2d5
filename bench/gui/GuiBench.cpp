// Per-frame costs of the interface: routing pointer moves through a screen
// of widgets, and walking the layer tree for a draw.
#include "gui/GuiFixtures.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A board with `groups` panels of `perGroup` mask layers each, laid out on
// a grid; every panel is a widget so moves also update the hover.
struct Screen {
  explicit Screen(int groups, int perGroup) : board(nullptr, "board") {
    for (int g = 0; g < groups; ++g) {
      auto panel = std::make_unique<gui_test::TestWidget>(nullptr, "panel", 100, 100);
      panel->GetLayer()->SetPosition(static_cast<float>((g % 10) * 100), static_cast<float>((g / 10) * 100));
      for (int i = 0; i < perGroup; ++i) {
        auto item = std::make_unique<gui_test::MaskLayer>(10, 10);
        item->SetPosition(static_cast<float>((i % 10) * 10), static_cast<float>((i / 10) * 10));
        panel->GetLayer()->AddChild(item.get());
        items.push_back(std::move(item));
      }
      board.AddChild(panel.get());
      panels.push_back(std::move(panel));
    }
    manager.AddFrame(&board, false, true, false);
  }
  ~Screen() {
    manager.RemoveAllFrames(false, false);
    for (auto& panel : panels) board.RemoveChild(panel.get());
  }

  widget::FrameManager manager;
  gui_test::TestBoard board;
  std::vector<std::unique_ptr<gui_test::TestWidget>> panels;
  std::vector<std::unique_ptr<gui_test::MaskLayer>> items;
};

void BM_RouteMouseMove(benchmark::State& state) {
  Screen screen(static_cast<int>(state.range(0)), 100);
  float x = 0.0f;
  for (auto _ : state) {
    x = x + 7.3f;
    if (x > 1000.0f) x -= 1000.0f;
    benchmark::DoNotOptimize(screen.manager.OnMouseMove(math::Point2(x, 0.37f * x)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RouteMouseMove)->Arg(10)->Arg(70);

void BM_DrawTreeWalk(benchmark::State& state) {
  Screen screen(static_cast<int>(state.range(0)), 100);
  for (auto _ : state) benchmark::DoNotOptimize(screen.manager.Draw(nullptr));
  state.SetItemsProcessed(state.iterations() * state.range(0) * 100);
}
BENCHMARK(BM_DrawTreeWalk)->Arg(10)->Arg(70);

} // namespace

BENCHMARK_MAIN();
