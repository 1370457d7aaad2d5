/*
 * Gives the control tests one shared game application, images that live in memory, and a record of
 * mouse presses. Application() starts the game on its first call and returns the same one
 * afterwards; a test environment closes its window once the tests are done. Pictures from
 * MakePicture are stored by MemoryImages::Add and are found again by name or by position.
 * OpenImage describes an image with its bare name as the path, and OpenStream looks up that same
 * name to deliver the raw pixels.
 */
#include "ControlFixtures.h"

#include "Ostrane/Core/Base/MemoryStream.h"
#include "Ostrane/Framework/GameWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

// The application shell asks for the program's factory; the tests make
// their application themselves.
app::Application* CreateApplication() { return nullptr; }

namespace controls_test {
namespace {

class TestGame : public framework::GameApplication {
 public:
  TestGame() {
    SetFolderNames(L"QuilloTest", L"Controls");
    SetDesignSizes(1024, 768, 1366);
  }
  OEResultEnum PreInit() override {
    // A title of its own, or a parallel test process would take this one
    // for a running copy of itself.
    SetWindowTitle(L"controls test " + std::to_wstring(::getpid()));
    return OE_OK;
  }
  OEResultEnum InitGame() override { return OE_OK; }
  OEResultEnum UpdateGame(float) override { return OE_OK; }
};

// Null until Application() is first called, so a run that never asks for it opens no window, and
// the teardown below has to check for that.
TestGame* gGame = nullptr;

// The window must close before the process exits: the platform's window
// list goes before the singleton registry deletes the application.
class CloseWindow : public testing::Environment {
 public:
  void TearDown() override {
    if (!gGame || !gGame->Window()) return;
    // No main loop runs at this point, so the update that follows Finish is made by hand, with no
    // time passing.
    base::Task* window = gGame->Window();
    window->Finish();
    window->Update(0.0f);
  }
};
// Runs while the program's globals are set up, which registers the environment before the tests
// start. googletest takes ownership, so it must not be deleted here.
const testing::Environment* const gCloseWindow = testing::AddGlobalTestEnvironment(new CloseWindow);

int gContainerCount = 0;

} // namespace

framework::GameApplication* Application() {
  if (!gGame) {
    // Deleted at exit by the singleton registry.
    gGame = new TestGame();
    // The platform comes up before Init. gGame is already set by now, so a step that fails is
    // reported once and not tried again by later calls.
    EXPECT_EQ(gGame->InitPlatform(), OE_OK);
    EXPECT_EQ(gGame->Init(), OE_OK);
    EXPECT_NE(gGame->Renderer(), nullptr);
  }
  return gGame;
}

// Pixels inside solid are opaque and the rest have the same colour with alpha 0, so the two differ
// in alpha alone. The right and bottom edges are outside: with x = 1 and width = 2, columns 1 and
// 2 are solid and column 3 is not.
Picture MakePicture(int32_t width, int32_t height, const math::RectI& solid) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  // One factor is widened first so that the product is not worked out in 32 bits.
  picture.pixels.resize(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const bool inside = x >= solid.x && x < solid.x + solid.width && y >= solid.y && y < solid.y + solid.height;
      picture.pixels[static_cast<size_t>(y) * width + x] = inside ? 0xFF336699u : 0x00336699u;
    }
  }
  return picture;
}

// The counter is raised before use, giving memory/1.psd, memory/2.psd and so on, so no two
// containers in a process share a path.
MemoryImages::MemoryImages(bool* deleted)
    : file::ImageContainer(L"memory/" + std::to_wstring(++gContainerCount) + L".psd", nullptr), mDeleted(deleted) {}

MemoryImages::~MemoryImages() {
  // The flag belongs to the caller and must outlive the container. Null means that nobody asks.
  if (mDeleted) *mDeleted = true;
}

void MemoryImages::Add(const std::wstring& name, const math::RectF& rect, const Picture& picture) {
  Entry& entry = mEntries[name];
  // The third last size taken here is the image's position, read before the push below: 0 for the
  // first image, 1 for the second.
  entry.info = base::ImageInfo(name, math::RectI(), 255, static_cast<uint32_t>(mOrder.size()), true, true, 1.0f);
  // The constructor is given an empty whole-number rectangle, and the real one is set afterwards
  // so that its fractions are kept.
  entry.info.mRect = rect;
  entry.bytes.resize(picture.pixels.size() * 4);
  std::memcpy(entry.bytes.data(), picture.pixels.data(), entry.bytes.size());
  // mOrder points into mEntries, so entries must keep their address while others are added. Adding
  // a name again refills its entry and lists it a second time.
  mOrder.push_back(&entry.info);
}

void MemoryImages::Add(const std::wstring& name, const math::RectI& rect) {
  Add(name,
      math::RectF(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                  static_cast<float>(rect.height)),
      MakePicture(rect.width, rect.height, math::RectI(0, 0, rect.width, rect.height)));
}

std::unique_ptr<base::Stream> MemoryImages::OpenStream(const std::wstring& fullPath) {
  auto found = mEntries.find(fullPath);
  if (found == mEntries.end()) return nullptr;
  const std::vector<uint8_t>& bytes = found->second.bytes;
  return std::make_unique<base::MemoryStream>(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::unique_ptr<file::ImageFileInfo> MemoryImages::OpenImage(const std::wstring& name, const wchar_t* const*,
                                                             int, int* index) {
  auto found = mEntries.find(name);
  if (found == mEntries.end()) return nullptr;
  // Raw pixels: the name itself is the stream, as the empty extension.
  if (index) *index = 0;
  // The name serves as the path too, which is what lets OpenStream find the pixels. The list of
  // extensions passed in is ignored.
  return std::make_unique<file::ImageFileInfo>(name, name, this, false, found->second.info);
}

const base::ImageInfo* MemoryImages::FindImage(const std::wstring& name) const {
  auto found = mEntries.find(name);
  return found == mEntries.end() ? nullptr : &found->second.info;
}

const base::ImageInfo* MemoryImages::GetImage(size_t position) const {
  // Positions follow the order of adding, and one past the end gives null.
  return position < mOrder.size() ? mOrder[position] : nullptr;
}

// Coordinates are cut to whole numbers, so a press at 12.7, 40.2 on "ok" is logged as "ok down
// 12,40". The press is then marked as consumed.
OEResultEnum PressLog::OnMouseDown(const math::Point3& point, int32_t) {
  mLog->push_back(mName + " down " + std::to_string(static_cast<int>(point.x)) + "," +
                  std::to_string(static_cast<int>(point.y)));
  current.state = layer::HitConsumed;
  return OE_OK;
}

} // namespace controls_test
