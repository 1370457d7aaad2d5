#include "Platform/win32/Win32Instance.h"

#include "Platform/win32/Win32Internal.h"
#include "Platform/win32/Win32Process.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace win32 {

namespace {

// `lockFd` stays open as long as the window is published, because closing it gives up the name.
// `listenFd` may be -1: the window then holds its name but takes no commands.
struct Published {
  HWND window = nullptr;
  int lockFd = -1;
  int listenFd = -1;
  std::string socketPath;
};

// One accepted connection. `data` collects bytes across polls until a newline arrives, and `fd` is
// -1 once the request is finished.
struct Request {
  HWND window = nullptr;
  int fd = -1;
  std::string data;
  uint64_t started = 0;
};

constexpr size_t kMaxRequests = 8;
constexpr size_t kMaxRequestBytes = 64;
constexpr uint64_t kRequestTimeoutMs = 1000;

std::vector<Published> gPublished;
std::vector<Request> gRequests;
std::map<std::string, std::unique_ptr<HWND__>> gRemote;

// A folder of this user that nobody else may write into.
bool UsableFolder(const std::string& path, bool privateOnly) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    // A missing folder is created with access for the owner only, then examined again like one
    // that was already there.
    if (errno != ENOENT || mkdir(path.c_str(), 0700) != 0) return false;
    if (lstat(path.c_str(), &info) != 0) return false;
  }
  // lstat does not follow links, so a link fails the folder test even when it leads to a folder of
  // this user.
  if (!S_ISDIR(info.st_mode) || info.st_uid != getuid()) return false;
  return !privateOnly || (info.st_mode & 077) == 0;
}

std::string Name(const std::wstring& className, const std::wstring& title) {
  // The newline keeps class and title apart, so "ab" + "c" and "a" + "bc" do not form the same
  // key.
  const std::string key = WideToUtf8(className) + '\n' + WideToUtf8(title);
  // 64-bit FNV-1a over the UTF-8 bytes. Both copies must compute the same name, so a change here
  // keeps them from finding each other.
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char name[40];
  std::snprintf(name, sizeof(name), "ostrane-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

// Strictly smaller, because SocketAddress also copies the terminating zero. It does not check the
// length itself, so this test must come first.
bool FitsSocket(const std::string& path) { return path.size() < sizeof(sockaddr_un{}.sun_path); }

sockaddr_un SocketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Setting `fd` to -1 makes a second call harmless and marks the request for removal in
// PollInstanceRequests.
void CloseRequest(Request& request) {
  if (request.fd >= 0) close(request.fd);
  request.fd = -1;
}

// True when the request is complete (or hopeless) and its socket closed.
bool ServeRequest(Request& request) {
  char buffer[kMaxRequestBytes];
  for (;;) {
    const ssize_t got = recv(request.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
    if (got > 0) {
      request.data.append(buffer, static_cast<size_t>(got));
      const size_t end = request.data.find('\n');
      if (end != std::string::npos) {
        detail::ApplyRemoteCommand(request.window, request.data.substr(0, end));
        CloseRequest(request);
        return true;
      }
      // No newline within the limit means this is not one of the short commands, so the connection
      // is dropped without applying anything.
      if (request.data.size() > kMaxRequestBytes) break;
      continue;
    }
    if (got == 0) {
      // The sender closed without a final newline; what arrived is still taken as a command.
      if (!request.data.empty()) detail::ApplyRemoteCommand(request.window, request.data);
      break;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Nothing more to read for now: the request waits for a later poll until it is one second
      // old. After that it is closed and its partial data discarded, which keeps silent senders
      // from occupying the few slots.
      if (SDL_GetTicks64() - request.started < kRequestTimeoutMs) return false;
    }
    break;
  }
  CloseRequest(request);
  return true;
}

} // namespace

std::string InstanceFolder() {
  // Socket paths are short; a runtime folder too deep for one is passed over.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Names have a fixed length, the prefix plus 16 hex digits, so the name of two empty strings is
  // enough to test whether a socket path fits.
  if (runtime && runtime[0] == '/' && FitsSocket(std::string(runtime) + "/" + Name(L"", L"") + ".sock") &&
      UsableFolder(runtime, false)) {
    return runtime;
  }
  const std::string fallback = "/tmp/ostrane-" + std::to_string(getuid());
  // The shared temporary folder is open to other users, so the fallback must also deny group and
  // others any access.
  if (UsableFolder(fallback, true)) return fallback;
  return std::string();
}

std::string InstancePath(const std::wstring& className, const std::wstring& title) {
  const std::string folder = InstanceFolder();
  return folder.empty() ? folder : folder + "/" + Name(className, title);
}

namespace detail {

void PublishWindow(HWND window, const std::wstring& className, const std::wstring& title) {
  const std::string base = InstancePath(className, title);
  if (base.empty()) return;
  Published entry;
  entry.window = window;
  entry.socketPath = base + ".sock";
  if (!FitsSocket(entry.socketPath)) return;
  // O_CLOEXEC matters for the lock too: a program started from here would otherwise inherit the
  // descriptor and keep the name taken after this copy ends.
  entry.lockFd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (entry.lockFd < 0) return;
  // Held by another window of the same name (here or in another copy): that
  // one stays the window the name leads to.
  if (flock(entry.lockFd, LOCK_EX | LOCK_NB) != 0) {
    close(entry.lockFd);
    return;
  }
  // A copy that crashed leaves its socket file behind, and bind fails on an existing path.
  // Removing it is allowed only now, as holding the lock shows that no other copy is using it.
  unlink(entry.socketPath.c_str());
  entry.listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const sockaddr_un address = SocketAddress(entry.socketPath);
  if (entry.listenFd < 0 || bind(entry.listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(entry.listenFd, 4) != 0) {
    if (entry.listenFd >= 0) close(entry.listenFd);
    entry.listenFd = -1;
  }
  // Recorded even without a working socket, so that UnpublishWindow finds the lock and releases
  // it.
  gPublished.push_back(entry);
}

void UnpublishWindow(HWND window) {
  for (Request& request : gRequests) {
    // Closed but not erased, so the index loop in PollInstanceRequests stays valid if a command it
    // applies leads here.
    if (request.window == window) CloseRequest(request);
  }
  for (auto it = gPublished.begin(); it != gPublished.end();) {
    if (it->window != window) {
      ++it;
      continue;
    }
    if (it->listenFd >= 0) {
      close(it->listenFd);
      // The socket file is removed before the lock is released; the other way round, a new owner
      // could already have bound its own socket at this path.
      unlink(it->socketPath.c_str());
    }
    close(it->lockFd);
    it = gPublished.erase(it);
  }
}

void PollInstanceRequests() {
  for (const Published& entry : gPublished) {
    if (entry.listenFd < 0) continue;
    for (;;) {
      const int fd = accept4(entry.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) break;
      size_t open = 0;
      // The limit counts open requests of all published windows together. Connections beyond it
      // are accepted and closed at once, so they do not sit in the backlog.
      for (const Request& request : gRequests) open += request.fd >= 0 ? 1 : 0;
      if (open >= kMaxRequests) {
        close(fd);
        continue;
      }
      gRequests.push_back(Request{entry.window, fd, std::string(), SDL_GetTicks64()});
    }
  }
  // Served in arrival order; a request is dropped once its socket is closed.
  for (size_t i = 0; i < gRequests.size(); ++i) {
    if (gRequests[i].fd >= 0) ServeRequest(gRequests[i]);
  }
  gRequests.erase(std::remove_if(gRequests.begin(), gRequests.end(), [](const Request& r) { return r.fd < 0; }),
                  gRequests.end());
}

HWND FindRemoteWindow(const std::wstring& className, const std::wstring& title) {
  const std::string base = InstancePath(className, title);
  if (base.empty()) return nullptr;
  const std::string name = Name(className, title);
  const int fd = open((base + ".lock").c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return nullptr;
  // Only EWOULDBLOCK proves that someone holds the lock. A lock file left by an ended copy can be
  // locked and therefore counts as no window.
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);  // also drops the lock when we got it
  if (!held) return nullptr;
  // One handle per name is kept and reused, so repeated searches return the same pointer. Entries
  // are not removed, and the pointer stays valid after the other window is gone.
  std::unique_ptr<HWND__>& remote = gRemote[name];
  if (!remote) {
    remote = std::make_unique<HWND__>();
    remote->remote = true;
    remote->className = className;
    remote->title = title;
    remote->remoteSocket = base + ".sock";
  }
  return remote.get();
}

// Compares the pointer with the known handles without dereferencing it, so it also works for a
// handle that is no longer valid.
bool IsRemoteWindow(HWND window) {
  if (!window) return false;
  for (const auto& entry : gRemote) {
    if (entry.second.get() == window) return true;
  }
  return false;
}

bool SendRemoteCommand(HWND window, const char* command) {
  if (!IsRemoteWindow(window) || !FitsSocket(window->remoteSocket)) return false;
  // Non-blocking: a running copy that has stopped accepting (hung, or
  // stuck in its exit) fills its backlog, and a blocking connect would
  // then hang this start for ever.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const sockaddr_un address = SocketAddress(window->remoteSocket);
  bool sent = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  if (sent) {
    const std::string line = std::string(command) + "\n";
    // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
    // process. Success means the line was handed to the socket, not that the command was carried
    // out.
    sent = send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
  }
  close(fd);
  return sent;
}

void ApplyRemoteCommand(HWND window, const std::string& command) {
  // The window may have been destroyed between the connection and the command. Unknown commands
  // fall through the chain below without effect.
  if (!IsWindow(window)) return;
  if (command == "restore") {
    ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
  } else if (command == "show") {
    ShowWindow(window, SW_SHOW);
  } else if (command == "foreground") {
    SetForegroundWindow(window);
  }
}

} // namespace detail

} // namespace win32
