#pragma once
// Code-page services of the Win32 stand-in. The "system" code pages are
// those of a western Windows: ANSI is Windows-1252, OEM is code page 437.
// Wide text holds one code point per wchar_t.
#include "Platform/win32/Win32Types.h"

namespace win32 {

constexpr unsigned CP_ACP = 0;
constexpr unsigned CP_OEMCP = 1;
constexpr unsigned CP_UTF8 = 65001;

// A length of -1 converts up to and including the terminator. With an
// output size of 0 the call only measures. Returns the number of units
// written (or needed); 0 on failure (invalid code page or arguments, output
// too small), with the last-error value set.
int MultiByteToWideChar(unsigned codePage, DWORD flags, const char* source, int length, wchar_t* output,
                        int outputSize);

// Characters the code page cannot hold become `defaultChar`'s first byte
// ("?" when null) and set *usedDefault. For CP_UTF8 an unpaired surrogate
// becomes U+FFFD, and `defaultChar` must be null as on Windows.
int WideCharToMultiByte(unsigned codePage, DWORD flags, const wchar_t* source, int length, char* output,
                        int outputSize, const char* defaultChar, BOOL* usedDefault);

// Converts exactly `length` units between the OEM code page and wide text.
// Unrepresentable characters narrow to "?". 0 for null pointers.
BOOL OemToCharBuffW(const char* source, wchar_t* output, DWORD length);
BOOL CharToOemBuffW(const wchar_t* source, char* output, DWORD length);

} // namespace win32
