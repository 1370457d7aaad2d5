/*
 * Serves process-level requests from POSIX calls, environment variables and SDL, converting
 * between UTF-8 outside and wide strings inside. SetProcessArguments stores the raw arguments and
 * CommandLineToArgvW decodes them on each call, so the list is empty until the first has run.
 * Paths and folders come in through Utf8ToWide; debugger and message box text goes out through
 * WideToUtf8. The argument list has no lock, whereas debugger output is serialised and the last
 * error is kept per thread.
 */
#include "Platform/win32/Win32Process.h"

#include <SDL.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <unistd.h>

namespace win32 {

namespace {

std::vector<std::string> gArguments;
thread_local DWORD gLastError = ERROR_SUCCESS;
std::mutex gDebugOutputMutex;

// Decodes one UTF-8 sequence at `i`; returns U+FFFD and advances one byte on
// an invalid or truncated sequence.
char32_t DecodeUtf8(const std::string& s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) { ++i; return lead; }
  // The lead byte gives the length and the top bits of the code: for C3 A9, C3 leaves 3, and 3 <<
  // 6 joined with 0x29 gives U+00E9.
  if ((lead & 0xE0) == 0xC0) { length = 2; code = lead & 0x1F; }
  else if ((lead & 0xF0) == 0xE0) { length = 3; code = lead & 0x0F; }
  else if ((lead & 0xF8) == 0xF0) { length = 4; code = lead & 0x07; }
  else { ++i; return 0xFFFD; }
  if (i + length > s.size()) { ++i; return 0xFFFD; }
  for (size_t k = 1; k < length; ++k) {
    // Advancing by one byte only lets decoding resume at a valid character that follows a broken
    // sequence.
    if ((byte(i + k) & 0xC0) != 0x80) { ++i; return 0xFFFD; }
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Smallest code each length may carry, indexed by length. It rejects overlong forms: C0 80
  // decodes to 0, below 0x80, and so becomes U+FFFD.
  static const char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += length;
  return code;
}

void EncodeUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

HRESULT CopyFolder(const std::string& folder, wchar_t* buffer, size_t size) {
  std::wstring wide = Utf8ToWide(folder);
  while (wide.size() > 1 && wide.back() == L'/') wide.pop_back();
  // The size counts the terminator, so a folder of 259 characters is the longest that fits 260. A
  // longer one fails without touching the buffer.
  if (wide.empty() || wide.size() + 1 > size) return E_FAIL;
  std::wmemcpy(buffer, wide.c_str(), wide.size() + 1);
  return S_OK;
}

} // namespace

std::string WideToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    char32_t code = static_cast<char32_t>(c);
    // Each wchar_t is taken as a whole code point, so surrogates are replaced rather than joined
    // in pairs.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    EncodeUtf8(code, out);
  }
  return out;
}

std::wstring Utf8ToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  // DecodeUtf8 moves i on by at least one byte even for bad input, so the loop ends.
  for (size_t i = 0; i < text.size();) out += static_cast<wchar_t>(DecodeUtf8(text, i));
  return out;
}

void SetProcessArguments(int argc, char** argv) {
  gArguments.assign(argv, argv + (argc > 0 ? argc : 0));
}

std::vector<std::wstring> CommandLineToArgvW() {
  std::vector<std::wstring> result;
  result.reserve(gArguments.size());
  for (const std::string& a : gArguments) result.push_back(Utf8ToWide(a));
  return result;
}

HMODULE GetModuleHandleW(const wchar_t*) {
  // Only the address matters: it is non-null and the same on every call.
  static int module;
  return &module;
}

DWORD GetModuleFileNameW(HMODULE, wchar_t* buffer, DWORD size) {
  char path[PATH_MAX + 1];
  // readlink writes no terminator, so the string below is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
  if (length <= 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  const std::wstring wide = Utf8ToWide(std::string(path, static_cast<size_t>(length)));
  // Handled apart because size - 1 in the truncating branch would wrap around for an unsigned
  // zero.
  if (size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // A short buffer gets a cut but terminated path, and size is returned: with size 5, "/opt/app"
  // leaves "/opt" and returns 5.
  if (wide.size() + 1 > size) {
    std::wmemcpy(buffer, wide.c_str(), size - 1);
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::wmemcpy(buffer, wide.c_str(), wide.size() + 1);
  return static_cast<DWORD>(wide.size());
}

void SetLastError(DWORD error) { gLastError = error; }
DWORD GetLastError() { return gLastError; }

HRESULT SHGetFolderPathW(int csidl, wchar_t* buffer, size_t size) {
  const char* home = std::getenv("HOME");
  if (csidl == CSIDL_APPDATA) {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative or empty value is ignored and the HOME default is tried instead.
    if (data && data[0] == '/') return CopyFolder(data, buffer, size);
    if (home && home[0] == '/') return CopyFolder(std::string(home) + "/.local/share", buffer, size);
    return E_FAIL;
  }
  if (csidl == CSIDL_PERSONAL) {
    if (home && home[0] == '/') return CopyFolder(home, buffer, size);
    return E_FAIL;
  }
  return E_INVALIDARG;
}

HRESULT CoInitialize() { return S_OK; }
void CoUninitialize() {}

void OutputDebugStringW(const wchar_t* text) {
  if (!text) return;
  const std::string narrow = WideToUtf8(text);
  // Held over the write and flush, so text from two threads calling this function does not mix.
  std::lock_guard<std::mutex> lock(gDebugOutputMutex);
  std::fwrite(narrow.data(), 1, narrow.size(), stderr);
  std::fflush(stderr);
}

int MessageBoxW(void*, const wchar_t* text, const wchar_t* caption, unsigned type) {
  const std::string body = WideToUtf8(text ? text : L"");
  const std::string title = WideToUtf8(caption ? caption : L"");
  std::fprintf(stderr, "[%s] %s\n", title.c_str(), body.c_str());
  if (std::getenv("OSTRANE_NO_MESSAGE_BOX")) return IDOK;
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  // The mask isolates the icon bits, so other flags in type do not disturb the match; any other
  // icon value stays informational.
  if ((type & 0xF0) == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
  else if ((type & 0xF0) == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
  // Fails without a display; the text already went to standard error.
  SDL_ShowSimpleMessageBox(flags, title.c_str(), body.c_str(), nullptr);
  return IDOK;
}

} // namespace win32
