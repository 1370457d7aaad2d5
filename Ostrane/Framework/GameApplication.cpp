/*
 * Brings the game up, runs its frames and takes it down again. Init sets up folders, log, window,
 * renderer and frame manager in that order, then either packs data or reads the settings and
 * starts the game. Frame then updates input, game and frames, and draws them directly or through a
 * render target scaled to the screen. Mouse, key and touch events are passed to the frame manager,
 * which also holds the root board. The destructor deletes what start-up created, however far it
 * got.
 */
#include "Ostrane/Framework/GameApplication.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/Profiles.h"
#include "Ostrane/Core/File/UserDataFileContainer.h"
#include "Ostrane/Core/Input/Win32/InputWin32.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/RenderTarget.h"
#include "Ostrane/Core/Render/ResourceTexture.h"
#include "Ostrane/Core/Render/Texture.h"
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "Ostrane/Core/Sound/SoundSystem.h"
#include "Ostrane/Gui/BaseBoard.h"
#include "Ostrane/Gui/DialogEffectsManager.h"
#include "Ostrane/Gui/FrameManager.h"
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Framework/GameWindow.h"
#include "Ostrane/Framework/PackScreen.h"
#include "Ostrane/Framework/Renderer.h"

#include <algorithm>
#include <new>
#include <vector>

namespace framework {

GameApplication* GameApplication::sGameApplication = nullptr;

GameApplication::GameApplication() : app::Application(true, false) {
  sGameApplication = this;
  // Resources still referenced by the application's objects must outlive it.
  base::SingletoneBase::AddDependency(this, resource::ResourceManager::Create());
}

// Frames go before the renderer they are drawn with, and the renderer before the window it was
// initialised on. Pointers are nulled after deletion because other methods, such as the input
// handlers and LoadImage, test them.
GameApplication::~GameApplication() {
  Flush();
  delete mRenderTarget;
  mRenderTarget = nullptr;
  delete mInput;
  mInput = nullptr;
  // The manager deletes no frame of its own accord: the managed ones go
  // with RemoveAllFrames, those only queued (a root board set after the
  // last update) are deleted here, each once.
  if (mFrames) {
    std::vector<widget::Frame*> queued;
    for (const auto& addition : mFrames->GetQueuedAdditions()) queued.push_back(addition.frame);
    for (const auto& removal : mFrames->GetQueuedRemovals()) {
      if (removal.deleteFrame) queued.push_back(removal.frame);
    }
    // Managed frames are left out because RemoveAllFrames deletes them, and keeping them here
    // would delete them twice. The test has to run before that call, while the manager still knows
    // which frames it holds.
    queued.erase(std::remove_if(queued.begin(), queued.end(),
                                [this](const widget::Frame* frame) { return mFrames->IsManaged(frame); }),
                 queued.end());
    // A frame added and then removed with deletion before the next update is listed in both
    // queues. std::unique drops only neighbouring duplicates, so the pointers are sorted first.
    std::sort(queued.begin(), queued.end());
    queued.erase(std::unique(queued.begin(), queued.end()), queued.end());
    mFrames->RemoveAllFrames(true, true);
    for (widget::Frame* frame : queued) delete frame;
  }
  mRootBoard = nullptr;
  delete mFrames;
  mFrames = nullptr;
  delete mRender;
  mRender = nullptr;
  delete mWindow;
  mWindow = nullptr;
  // A later instance may have taken the pointer over; its entry is left alone.
  if (sGameApplication == this) sGameApplication = nullptr;
}

render::Render* GameApplication::CreateRender() { return CreateRenderer(); }

// Wraps StartUp so that its many early returns share one place that closes the window.
OEResultEnum GameApplication::Init() {
  const OEResultEnum result = StartUp();
  // Without the frame loop nothing would close the window: a pack run or a
  // failed start closes it at once instead of leaving it up until exit.
  if ((result != OE_OK || IsStopRequested()) && mWindow) CloseWindowNow();
  return result;
}

void GameApplication::CloseWindowNow() {
  // Finish is followed by an update made by hand, since no frame loop will run one for the window
  // here.
  base::Task* window = mWindow;
  window->Finish();
  window->Update(0.0f);
}

// The steps depend on each other's results, so their order matters. An early return leaves the
// objects made so far in their members, where the destructor finds and deletes them.
OEResultEnum GameApplication::StartUp() {
  const std::vector<std::wstring>& arguments = Arguments();
  file::FileManager* files = file::FileManager::Instance();
  if (!arguments.empty() && arguments[0] == L"--data_path") {
    if (arguments.size() != 2) {
      OE_LOG_BLOCK(L"Start-up failed: \"--data_path\" takes exactly one folder\n");
      return OE_FAIL;
    }
    // A folder that cannot be entered leaves the data where the current
    // folder is.
    files->SetCurrentFolder(arguments[1]);
  } else {
    files->SetCurrentFolder(ModuleFolder());
  }

  // The maker and product names must be set before Init, as PreInit runs too late for them.
  // UserRootFolder has to end in a separator because none is added: names "A" and "B" give the
  // root followed by "A/B/".
  const std::wstring userFolder = UserRootFolder() + mMakerName + L"/" + mProductName + L"/";
  file::UserDataFileContainer::Create()->SetRoot(userFolder);
  InitLogFile(userFolder);

  OE_RETURN_IF_FAILED(app::Application::Init());
  // PreInit runs before StartUp reads the sizes, the windowed flag and the window title, so values
  // set there still count. The test inside the condition, used throughout this file, relies on
  // OE_OK being 0.
  if (const OEResultEnum result = PreInit()) {
    OE_LOG_BLOCK(L"Start-up failed: the game's pre-initialisation returned %d\n", static_cast<int>(result));
    return result;
  }

  // Signed: the maximum width exceeds the base width, so the root board
  // starts left of the design origin.
  const int32_t rootX = (static_cast<int32_t>(mSizes.mBaseWidth) - static_cast<int32_t>(mSizes.mMaxWidth)) / 2;
  // With a base width of 1024 and a maximum of 1366, rootX is (1024 - 1366) / 2 = -171, which
  // leaves 171 units of extra width on either side of the base area.
  mRootRect = math::RectF(static_cast<float>(rootX), 0.0f, static_cast<float>(mSizes.mMaxWidth),
                          static_cast<float>(mSizes.mHeight));

  // The input object comes first because the window is constructed with it.
  mInput = new input::InputWin32(this, this);
  mWindow = new GameWindow(*this, mInput);
  mMonitors.Enumerate();
  ScreenMode mode;
  mRender = CreateRender();
  if (!mRender) {
    OE_LOG_BLOCK(L"Start-up failed: no renderer\n");
    return OE_FAIL;
  }

  // Fills in the mode that the window, the renderer and PostInit below all take their sizes from.
  if (const OEResultEnum result = ComputeScreenMode(mWindowed, mode)) {
    OE_LOG_BLOCK(L"Start-up failed: no screen mode for this display\n");
    return result;
  }
  if (const OEResultEnum result =
          mWindow->Create(app::IntPoint{mode.mX, mode.mY},
                          app::IntSize{static_cast<int>(mode.mWidth), static_cast<int>(mode.mHeight)},
                          app::IntSize{static_cast<int>(mode.mRenderParam.mWidth),
                                       static_cast<int>(mode.mRenderParam.mHeight)},
                          mode.mRenderParam.mWindowed, mWindowTitle)) {
    OE_LOG_BLOCK(L"Start-up failed: the main window could not be created\n");
    return result;
  }
  // Another copy of the program is running: it was brought forward instead.
  if (IsStopRequested()) {
    OE_LOG(L"Another copy is running; it was brought forward\n");
    // That copy may have saved since this one read the profiles.
    if (file::Profiles::HasInstance()) file::Profiles::Instance()->StopSaving();
    // Not a failure: Init sees the stop request and closes the window. The renderer has not been
    // initialised and no frame manager exists at this point.
    return OE_OK;
  }

  if (const OEResultEnum result = mRender->InitRender(mWindow, mode.mRenderParam)) {
    OE_LOG_BLOCK(L"Start-up failed: the renderer could not be initialised\n");
    // The player is told why at exit, when the application goes.
    SetRendererFailed(true);
    return result;
  }
  if (const OEResultEnum result = PostInit(mode)) {
    OE_LOG_BLOCK(L"Start-up failed: no render target of %u x %u\n", mode.mTargetWidth, mode.mTargetHeight);
    return result;
  }
  AddChild(mWindow);
  // Window and input exist well before this line, which is why the input handlers check mFrames
  // before forwarding an event.
  mFrames = new widget::FrameManager();

  // Read from the same first position as "--data_path", so a run can use one or the other. A pack
  // run takes its data from the module folder and skips both the settings and InitGame.
  if (!arguments.empty() && arguments[0] == L"--pack") return InitPack();

  OE_RETURN_IF_FAILED(ReadSettings());
  if (const OEResultEnum result = InitGame()) {
    OE_LOG_BLOCK(L"Start-up failed: the game's initialisation returned %d\n", static_cast<int>(result));
    return result;
  }
  OE_LOG(L"Game started\n");
  return OE_OK;
}

OEResultEnum GameApplication::InitPack() {
  const std::vector<std::wstring>& arguments = Arguments();
  if (arguments.size() != 2) {
    OE_LOG_BLOCK(L"Start-up failed: \"--pack\" takes exactly one argument\n");
    return OE_FAIL;
  }
  // The packing happens inside the board's Init, which SetRootBoard calls, so its result tells
  // whether packing worked. The board itself stays queued in the frame manager until the
  // destructor deletes it.
  if (const OEResultEnum result = SetRootBoard(new gui::PackScreen(arguments[1]))) {
    OE_LOG_BLOCK(L"Packing failed\n");
    return result;
  }
  // Packing is all this run does: end it without entering the frame loop.
  Finish();
  return OE_OK;
}

OEResultEnum GameApplication::ReadSettings() {
  // A missing or broken file leaves the settings empty and is not an error.
  const std::string text = file::ReadTextFile(L"data/game.xml");
  mSettings.Clear();
  if (text.empty() || mSettings.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
    // A failed parse can leave part of a document behind; clearing it makes later lookups find
    // nothing.
    mSettings.Clear();
    return OE_OK;
  }
  const tinyxml2::XMLElement* game = mSettings.FirstChildElement("Game");
  const tinyxml2::XMLElement* effects = game ? game->FirstChildElement("DialogEffects") : nullptr;
  // A file without "Game" or without "DialogEffects" inside it is accepted too. Effects that are
  // present but invalid do stop the start, below.
  if (!effects) return OE_OK;
  widget::DialogEffectsManager* manager = widget::DialogEffectsManager::Instance();
  manager->SetRender(mRender);
  if (const OEResultEnum result = manager->Load(effects)) {
    OE_LOG_BLOCK(L"Start-up failed: the dialog effects of \"data/game.xml\" are not valid\n");
    return result;
  }
  return OE_OK;
}

// Takes ownership of the board: it is deleted here when there is no frame manager or when its Init
// fails. The old root board is queued for removal before the new one is initialised, so a failed
// Init leaves no root board at all.
OEResultEnum GameApplication::SetRootBoard(widget::BaseBoard* board) {
  if (!board || !mFrames) {
    delete board;
    return OE_FAIL;
  }
  if (mRootBoard) OE_RETURN_IF_FAILED(mFrames->RemoveFrame(mRootBoard, true, true));
  mRootBoard = board;
  // The rectangle is set before Init so that the board can lay itself out by it.
  board->SetRect(mRootRect);
  if (const OEResultEnum result = board->Init()) {
    // Never reached the stack: nobody else would delete it.
    delete board;
    mRootBoard = nullptr;
    return result;
  }
  return mFrames->AddFrame(board, false, true, true);
}

OEResultEnum GameApplication::Frame(float dt) {
  // The audio library reports track ends from its own thread; they are
  // acted on here, on the application thread, even while frames are skipped.
  if (SoundSystem::HasInstance()) SoundSystem::Instance()->Update();
  // Input, game and frames stand still while the device is not ready. Returning OE_OK keeps the
  // application running until it is.
  if (!mRender->IsDeviceReady()) return OE_OK;
  // A failure in these updates returns before BeginFrame, so no half-begun frame is left to end.
  OE_RETURN_IF_FAILED(mInput->Update());
  OE_RETURN_IF_FAILED(UpdateGame(dt));
  OE_RETURN_IF_FAILED(static_cast<base::Task*>(mFrames)->Update(dt));
  Flush();

  // Whatever fails, the frame (a half-begun one too) is ended and what was
  // recorded is replayed, unpresented after a failure, so the next frame
  // starts on unlocked caches and an empty command buffer.
  OEResultEnum result = mRender->BeginFrame();
  if (result == OE_OK) result = DrawFrames();
  const OEResultEnum ended = mRender->EndFrame();
  // The first error is the one kept. If DrawFrames fails and EndFrame succeeds, Present is
  // skipped, Execute still runs, and the error from DrawFrames is returned.
  if (result == OE_OK) result = ended;
  if (result == OE_OK) result = mRender->Present();
  const OEResultEnum replayed = mRender->Execute();
  return result != OE_OK ? result : replayed;
}

// With a render target the frames are drawn into it at its own size and the picture is then scaled
// onto the screen; without one they go straight to the screen.
OEResultEnum GameApplication::DrawFrames() {
  static const render::Color kBlack(0.0f, 0.0f, 0.0f, 1.0f);
  render::Graphics screen(mRender);
  OE_RETURN_IF_FAILED(screen.Clear(render::ClearTarget, &kBlack, 1.0f, 0));
  if (mRenderTarget) {
    {
      // The inner block ends this Graphics before the target's picture is used as an image below.
      render::Graphics target(mRenderTarget);
      OE_RETURN_IF_FAILED(target.Clear(render::ClearTarget, &kBlack, 1.0f, 0));
      OE_RETURN_IF_FAILED(mFrames->Draw(&target));
    }
    auto draw = screen.DrawImage(&mRenderTarget->mImage)
                    .Scale(math::Point2(mLayout.mTargetDrawScaleX, mLayout.mTargetDrawScaleY));
    draw->mAlignX = 2;
    draw->mAlignY = 2;
    draw.mTransform.Translate(mLayout.mTargetDrawCenterX, mLayout.mTargetDrawCenterY);
  } else {
    OE_RETURN_IF_FAILED(mFrames->Draw(&screen));
  }
  // Drawn last so that the bars cover whatever the frames put beneath them.
  if (mLayout.mBars) return DrawBars(screen);
  return OE_OK;
}

OEResultEnum GameApplication::DrawBars(render::Graphics& graphics) {
  // The colour is not restored, which does no harm because nothing is drawn with this Graphics
  // after the bars.
  OE_RETURN_IF_FAILED(graphics.SetColor(0.0f, 0.0f, 0.0f, 1.0f));
  graphics.FillRect(mLayout.mBarRects[0]);
  graphics.FillRect(mLayout.mBarRects[1]);
  return OE_OK;
}

render::Image* GameApplication::LoadImage(const std::wstring& path, file::Container* container) {
  // The renderer is created partway through StartUp, so a call from PreInit gets null.
  return mRender ? mRender->LoadImage(path, container) : nullptr;
}

// On failure the output pointer is null, unless the pointer to it was itself null. A picture
// without an information record still yields a layer, but it is not moved and info stays
// unwritten, so callers should initialise info first.
OEResultEnum GameApplication::CreateImageLayer(const std::wstring& path, file::Container* container,
                                               layer::ImageLayer** out, bool placeAtDocumentPosition,
                                               base::ImageInfo* info) {
  if (!out) return OE_FAIL;
  *out = nullptr;
  render::Image* image = LoadImage(path, container);
  if (!image) return OE_FAIL;
  auto* imageLayer = new layer::ImageLayer(image, true);
  // The picture's texture resource carries its information record.
  const base::ImageInfo* source = image->Resource().Get();
  if (placeAtDocumentPosition && source) {
    const math::Point3 position = imageLayer->GetPosition();
    // Only x and y come from the record; the layer keeps its own z.
    if (position.x != source->mRect.x || position.y != source->mRect.y) {
      imageLayer->SetPosition(source->mRect.x, source->mRect.y, position.z);
    }
  }
  if (info && source) *info = *source;
  *out = imageLayer;
  return OE_OK;
}

OEResultEnum GameApplication::OnMouseDown(const input::Point2& position, int button) {
  return mFrames ? mFrames->OnMouseDown(position, button) : OE_OK;
}

OEResultEnum GameApplication::OnMouseUp(const input::Point2& position, int button) {
  return mFrames ? mFrames->OnMouseUp(position, button) : OE_OK;
}

OEResultEnum GameApplication::OnMouseDoubleClick(const input::Point2& position, int button) {
  return mFrames ? mFrames->OnMouseDoubleClick(position, button) : OE_OK;
}

OEResultEnum GameApplication::OnMouseMove(const input::Point2& position) {
  return mFrames ? mFrames->OnMouseMove(position) : OE_OK;
}

OEResultEnum GameApplication::OnMouseDrag(const input::Point2& position) {
  return mFrames ? mFrames->OnMouseDrag(position) : OE_OK;
}

OEResultEnum GameApplication::OnMouseWheel(const input::Point2& position, int value) {
  return mFrames ? mFrames->OnMouseWheel(position, value) : OE_OK;
}

OEResultEnum GameApplication::OnKeyDown(int keyCode) { return mFrames ? mFrames->OnKeyDown(keyCode) : OE_OK; }

OEResultEnum GameApplication::OnKeyUp(int keyCode) { return mFrames ? mFrames->OnKeyUp(keyCode) : OE_OK; }

OEResultEnum GameApplication::OnChar(wchar_t character) {
  // wchar_t is an unsigned 16-bit type on Windows, so the widened value is never negative.
  return mFrames ? mFrames->OnChar(static_cast<int32_t>(character)) : OE_OK;
}

namespace {

// Reads the first touch without checking it; callers must have ruled out an empty list and a null
// entry.
input::Point2 TouchPoint(input::Touch* const* touches) {
  return input::Point2(touches[0]->x, touches[0]->y);
}

} // namespace

// Touches are played as a mouse with button 1 held: begin presses, move drags, end releases. Only
// the first touch of a call counts, and further fingers in it are ignored.
OEResultEnum GameApplication::OnTouchBegin(input::Touch* const* touches, int count) {
  if (!touches || count < 1 || !touches[0]) return OE_OK;
  return OnMouseDown(TouchPoint(touches), 1);
}

OEResultEnum GameApplication::OnTouchMove(input::Touch* const* touches, int count) {
  if (!touches || count < 1 || !touches[0]) return OE_OK;
  // A drag and not a plain move, because a finger that moves on the screen is already pressing.
  return OnMouseDrag(TouchPoint(touches));
}

OEResultEnum GameApplication::OnTouchEnd(input::Touch* const* touches, int count) {
  if (!touches || count < 1 || !touches[0]) return OE_OK;
  return OnMouseUp(TouchPoint(touches), 1);
}

OEResultEnum GameApplication::OnTouchCancel(input::Touch* const* touches, int count) {
  if (!touches || count < 1 || !touches[0]) return OE_OK;
  // A cancelled touch is released like a finished one, so the press sent by OnTouchBegin is
  // matched and nothing stays held down.
  return OnMouseUp(TouchPoint(touches), 1);
}

} // namespace framework
