// Per-frame costs of the window layer: showing a finished frame, the empty
// message pump and the input's key-state refresh. Runs headless when
// SDL_VIDEODRIVER=offscreen is set.
#include "Ostrane/Core/Input/Win32/InputWin32.h"
#include "Platform/win32/Win32Messages.h"
#include "Platform/win32/Win32Present.h"
#include "Platform/win32/Win32Window.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Leaves all messages to the default handling, so the benchmarks include no work of a window
// procedure of their own.
win32::LRESULT Procedure(win32::HWND window, win32::UINT message, win32::WPARAM wParam, win32::LPARAM lParam) {
  return win32::DefWindowProcW(window, message, wParam, lParam);
}

win32::HWND BenchWindow() {
  // The static is initialised on the first call, so the benchmarks share one window and the class
  // is registered once. A failed creation is remembered as well, and later callers get the same
  // null.
  static win32::HWND window = [] {
    win32::WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &Procedure;
    windowClass.lpszClassName = L"BenchWindow";
    win32::RegisterClassExW(&windowClass);
    win32::HWND made = win32::CreateWindowExW(0, L"BenchWindow", L"bench", win32::WS_POPUP | win32::WS_CAPTION, 0, 0,
                                              1024, 768, nullptr, nullptr, nullptr, nullptr);
    if (made) win32::ShowWindow(made, win32::SW_SHOW);
    return made;
  }();
  return window;
}

void BM_PresentSameSize(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  win32::HWND window = BenchWindow();
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  // Filled once before the timing starts. The cast widens the product before it is multiplied.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF204060u);
  for (auto _ : state) benchmark::DoNotOptimize(win32::PresentToWindow(window, pixels.data(), width, height, width));
  // Items are source pixels, 786,432 per frame at 1024 x 768, also when the picture is scaled.
  state.SetItemsProcessed(state.iterations() * width * height);
}
// 1024 x 768 is a plain copy; 1366 x 768 is scaled down to the window.
BENCHMARK(BM_PresentSameSize)->Args({1024, 768})->Args({1366, 768})->Unit(benchmark::kMicrosecond);

void BM_EmptyPump(benchmark::State& state) {
  win32::HWND window = BenchWindow();
  win32::MSG msg;
  // Messages left over from creating the window are drained in the first pass; after that an
  // iteration is normally a single peek that finds nothing.
  for (auto _ : state) {
    while (win32::PeekMessageW(&msg, window, 0, 0, win32::PM_REMOVE)) win32::DispatchMessageW(&msg);
  }
}
BENCHMARK(BM_EmptyPump);

void BM_InputUpdate(benchmark::State& state) {
  // Built outside the loop, so that only the refresh is timed.
  input::InputWin32 input(nullptr, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(input.Update());
}
BENCHMARK(BM_InputUpdate);

} // namespace

BENCHMARK_MAIN();
