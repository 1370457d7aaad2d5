#pragma once
// Process services of the Win32 stand-in: command line, program file,
// per-user folders, COM, debugger output and message boxes.
#include "Platform/win32/Win32Types.h"

#include <string>
#include <vector>

namespace win32 {

// The entry point hands the process arguments over once, before anything asks.
void SetProcessArguments(int argc, char** argv);

// Wide arguments including the program name, like CommandLineToArgvW over
// GetCommandLineW. Arguments are decoded from UTF-8.
std::vector<std::wstring> CommandLineToArgvW();

HMODULE GetModuleHandleW(const wchar_t* name);

// Full path of the running program. Sets the last-error value on failure.
DWORD GetModuleFileNameW(HMODULE module, wchar_t* buffer, DWORD size);

void SetLastError(DWORD error);
DWORD GetLastError();

// Folder identifiers for SHGetFolderPathW.
constexpr int CSIDL_APPDATA = 0x001a;   // $XDG_DATA_HOME, or ~/.local/share
constexpr int CSIDL_PERSONAL = 0x0005;  // $HOME

// Writes the folder (without a trailing separator) into a 260-character
// buffer. E_FAIL when the environment names no usable folder.
HRESULT SHGetFolderPathW(int csidl, wchar_t* buffer, size_t size);

HRESULT CoInitialize();
void CoUninitialize();

// Debugger channel: standard error on this platform.
void OutputDebugStringW(const wchar_t* text);

constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;

// Modal message box through SDL2; with no display the text goes to standard
// error. A box is never shown while the process runs under a test harness
// that asked for none (OSTRANE_NO_MESSAGE_BOX set).
int MessageBoxW(void* owner, const wchar_t* text, const wchar_t* caption, unsigned type);

// UTF-8 / wide conversion for the operating-system boundary: paths and
// arguments. Invalid sequences become U+FFFD instead of failing.
std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);

} // namespace win32
