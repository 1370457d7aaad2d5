/*
 * Prepares the process for the program and then drives its task loop. InitPlatform finds the
 * program and user folders and attaches debugger output to the main log; Run calls the virtual
 * Init and then enters the inherited RunLoop, which ends once the task is finished and has no
 * children. PumpMessage turns a lost display or a quit message into Finish, so both end through
 * that same loop condition.
 */
#include "Ostrane/Core/App/Win32/ApplicationWin32.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/PathHelpers.h"
#include "Platform/win32/Win32Messages.h"
#include "Platform/win32/Win32Process.h"
#include "Platform/win32/Win32Window.h"

namespace app {

ApplicationWin32::ApplicationWin32(bool finishWhenNotKeptAlive)
    : Thread(false, finishWhenNotKeptAlive, true, true) {}

ApplicationWin32::~ApplicationWin32() {
  if (mRendererFailed) {
    win32::MessageBoxW(nullptr,
                       L"Failed to init DirectX 9 render: video card does'n support vertex shaders 1.1 and(or) pixel "
                       L"shaders 2.0",
                       L"Error", win32::MB_ICONERROR);
  }
}

OEResultEnum GetModuleFolder(std::wstring& folder) {
  wchar_t buffer[260] = {};
  // Cleared first because the check below reads only the last error, and an old code left there
  // would count as a failure.
  win32::SetLastError(win32::ERROR_SUCCESS);
  const win32::DWORD length = win32::GetModuleFileNameW(win32::GetModuleHandleW(nullptr), buffer, 260);
  if (win32::GetLastError() != win32::ERROR_SUCCESS) return OE_FAIL;
  folder = file::GetFolder(std::wstring(buffer, length));
  return OE_OK;
}

OEResultEnum ApplicationWin32::InitPlatform() {
  mModule = win32::GetModuleHandleW(nullptr);
  OE_RETURN_IF_FAILED(GetModuleFolder(mModuleFolder));
  base::MainLog::Instance()->AddDebugOutput(new base::LogDebugOutput());

  wchar_t folder[260] = {};
  win32::HRESULT hr = win32::SHGetFolderPathW(win32::CSIDL_APPDATA, folder, 260);
  // Only this one failure code leads to the second folder; another failing code goes straight to
  // the return below.
  if (hr == win32::E_FAIL) hr = win32::SHGetFolderPathW(win32::CSIDL_PERSONAL, folder, 260);
  if (win32::FAILED(hr)) return OE_FAIL;
  mUserRootFolder = file::NormalizeFolder(folder);
  // The file-system root normalises to nothing; it is still a folder.
  if (mUserRootFolder.empty()) mUserRootFolder = L"/";
  return OE_OK;
}

void ApplicationWin32::InitLogFile(const std::wstring& folder) {
  mLogFolder = folder;
  const std::wstring path = folder + L"log.html";
  OE_LOG(L"%s(0): Html log file\n", path);
  base::MainLog::Instance()->AddFileOutput(new base::LogUtf8File(path));
}

OEResultEnum ApplicationWin32::PumpMessage() {
  if (win32::TakeDisplayLoss()) {
    // Nothing can be shown any more, and no window may refuse its close.
    OE_LOG(L"Display connection lost: stopping\n");
    Finish();
  }
  win32::MSG msg;
  if (!win32::PeekMessageW(&msg, nullptr, 0, 0, win32::PM_REMOVE)) return OE_OK;
  if (msg.message == win32::WM_QUIT) {
    // A stop asked from outside with no window to close: end the tree.
    Finish();
    return OE_OK;
  }
  win32::TranslateMessage(&msg);
  win32::DispatchMessageW(&msg);
  return OE_OK;
}

OEResultEnum ApplicationWin32::Run() {
  const OEResultEnum result = Init();
  // A stop requested during Init skips the loop but still hands back the result of Init, which
  // WinMain then leaves out of the exit code.
  if (IsStopRequested()) return result;
  if (result != OE_OK) return result;
  RunLoop();
  return OE_OK;
}

} // namespace app
