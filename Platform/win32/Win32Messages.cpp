/*
 * Keeps window messages in arrival order and passes them to window procedures. PeekMessageW first
 * runs the event pump, then turns a pending stop request into messages, and only then searches, so
 * one call can return what it has just gathered. DispatchMessageW and SendMessageW look the
 * procedure up by handle in a map that also serves as the list of live windows. The queue takes no
 * lock, so its callers must share one thread; the stop flag alone is atomic, because signal
 * handlers set it.
 */
#include "Platform/win32/Win32Messages.h"

#include <atomic>
#include <csignal>
#include <deque>
#include <map>

namespace win32 {

namespace {

struct Queue {
  std::deque<MSG> messages;
  std::map<HWND, WNDPROC> procedures;
  EventPump pump = nullptr;
  RemoveObserver removed = nullptr;
};

// Never destroyed: windows closed by exit-time destructors (the singletons'
// teardown) still reach the queue and the procedure list, whatever order
// those destructors run in.
Queue& TheQueue() {
  static Queue* queue = new Queue;
  return *queue;
}

// Set by the signal handler or RequestStopFromOutside and consumed by DeliverStopRequest; pushing
// to the deque inside a handler could interrupt another change to it halfway.
std::atomic<bool> gStopRequested{false};

void OnStopSignal(int) { gStopRequested.store(true); }

// A null window matches every handle, while a given window does not match WM_QUIT, which is queued
// with a null handle.
bool InFilter(const MSG& msg, HWND window, UINT filterMin, UINT filterMax) {
  if (window && msg.hwnd != window) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return msg.message >= filterMin && msg.message <= filterMax;
}

void DeliverStopRequest(Queue& queue) {
  // The exchange reads and clears the flag in one step, so several signals before one pass make a
  // single request.
  if (!gStopRequested.exchange(false)) return;
  if (queue.procedures.empty()) {
    queue.messages.push_back(MSG{nullptr, WM_QUIT, 0, 0});
    return;
  }
  for (const auto& entry : queue.procedures) queue.messages.push_back(MSG{entry.first, WM_CLOSE, 0, 0});
}

} // namespace

BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  Queue& queue = TheQueue();
  if (queue.pump) queue.pump();
  DeliverStopRequest(queue);
  for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
    if (!InFilter(*it, window, filterMin, filterMax)) continue;
    // Copied before the erase, which destroys the element and invalidates the iterator.
    const MSG found = *it;
    if (remove & PM_REMOVE) {
      queue.messages.erase(it);
      if (queue.removed) queue.removed(found);
    }
    if (msg) *msg = found;
    return 1;
  }
  return 0;
}

BOOL TranslateMessage(const MSG*) {
  // Characters are queued by the event pump beside their key messages.
  return 0;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  Queue& queue = TheQueue();
  auto it = queue.procedures.find(msg->hwnd);
  if (it == queue.procedures.end() || !it->second) return 0;
  return it->second(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TheQueue().messages.push_back(MSG{window, message, wParam, lParam});
  return 1;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) return 0;
  Queue& queue = TheQueue();
  auto it = queue.procedures.find(window);
  if (it == queue.procedures.end() || !it->second) return 0;
  return it->second(window, message, wParam, lParam);
}

// Only the newest entry may be overwritten: after move, button down, a further move is appended,
// so the press keeps its place between the two positions.
void PostCoalescedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Queue& queue = TheQueue();
  if (!queue.messages.empty()) {
    MSG& last = queue.messages.back();
    if (last.hwnd == window && last.message == message) {
      last.wParam = wParam;
      last.lParam = lParam;
      return;
    }
  }
  queue.messages.push_back(MSG{window, message, wParam, lParam});
}

bool IsMessageQueued(HWND window, UINT message, WPARAM wParam) {
  for (const MSG& msg : TheQueue().messages) {
    if (msg.hwnd == window && msg.message == message && msg.wParam == wParam) return true;
  }
  return false;
}

MSG* FindNewestMessage(HWND window, UINT first, UINT last) {
  auto& messages = TheQueue().messages;
  for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
    if (it->hwnd == window && it->message >= first && it->message <= last) return &*it;
  }
  return nullptr;
}

void ClearMessageQueue() { TheQueue().messages.clear(); }

void PostQuitMessage(int exitCode) {
  TheQueue().messages.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
}

void SetWindowProcedure(HWND window, WNDPROC procedure) { TheQueue().procedures[window] = procedure; }

// Waiting messages go with the procedure; otherwise a new window allocated at the same address
// could receive them.
void RemoveWindowProcedure(HWND window) {
  Queue& queue = TheQueue();
  queue.procedures.erase(window);
  for (auto it = queue.messages.begin(); it != queue.messages.end();) {
    it = (it->hwnd == window) ? queue.messages.erase(it) : it + 1;
  }
}

bool HasWindows() { return !TheQueue().procedures.empty(); }

void SetEventPump(EventPump pump) { TheQueue().pump = pump; }

void SetRemoveObserver(RemoveObserver observer) { TheQueue().removed = observer; }

// With sa_flags left at zero, a blocking system call interrupted by these signals can fail with
// EINTR.
void InstallStopSignals() {
  struct sigaction action{};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void RequestStopFromOutside() { gStopRequested.store(true); }

} // namespace win32
