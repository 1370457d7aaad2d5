#pragma once
// Running copies of the program find each other through FindWindowW, across
// processes: every top-level window is published under a name made from its
// class and title, as a lock file held while the window lives and a Unix
// socket beside it, in $XDG_RUNTIME_DIR (when it is an absolute folder of
// this user; it is made if missing) or else /tmp/ostrane-<uid>. A second
// copy that finds the lock held gets a stand-in handle; ShowWindow and
// SetForegroundWindow on it send one line ("restore", "show" or
// "foreground") to the socket, and the first copy acts on it when it next
// looks at its queue: it restores its window and brings it forward.
#include <string>

namespace win32 {

// The folder the lock files and sockets go in; empty when none is usable
// (copies are then found only within one process).
std::string InstanceFolder();
// Where a window of this class and title is published: "<folder>/<name>"
// plus ".lock" or ".sock". Empty when there is no folder.
std::string InstancePath(const std::wstring& className, const std::wstring& title);

} // namespace win32
