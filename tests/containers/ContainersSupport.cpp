/*
 * Gives container tests their files and a clean place to put them. SetUp moves the process into a
 * new folder and clears the mounts of the shared file manager, so relative paths reach only what
 * the test wrote; TearDown undoes both. The layer helpers make records that Document joins, bottom
 * layer first, into the bytes of a 64 by 48 file for WriteFile to store.
 */
#include "ContainersSupport.h"

#include <fstream>
#include <unistd.h>

namespace containers {

void WriteFile(const fs::path& path, const std::string& bytes) {
  // A bare file name has no parent, so there is no folder to make.
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const fs::path& path, const psdtest::Bytes& bytes) {
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

psdtest::WriterLayer Divider(const std::string& name, int type) {
  psdtest::WriterLayer layer;
  layer.name = name;
  layer.extra = psdtest::SectionDivider(type);
  // The marker lists alpha and three colour channels, all without data.
  for (int16_t id : {-1, 0, 1, 2}) layer.channels.push_back({id, {}});
  return layer;
}

psdtest::WriterLayer Solid(const std::string& name, int32_t left, int32_t top, int32_t width, int32_t height,
                           uint8_t r, uint8_t g, uint8_t b) {
  // The writer takes top before left and height before width, the reverse of this helper.
  return psdtest::SolidLayer(name, top, left, height, width, r, g, b);
}

psdtest::Bytes Document(const std::vector<psdtest::WriterLayer>& bottomFirst) {
  psdtest::WriterDocument doc = psdtest::RgbDocument(64, 48);
  doc.layers = bottomFirst;
  return psdtest::WritePsd(doc);
}

::testing::AssertionResult RectIs(const math::RectF& rect, float x, float y, float width, float height) {
  if (rect.x == x && rect.y == y && rect.width == width && rect.height == height) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rectangle (" << rect.x << ", " << rect.y << ", " << rect.width << ", "
                                       << rect.height << ") is not (" << x << ", " << y << ", " << width << ", "
                                       << height << ")";
}

std::wstring FreshArchiveName() {
  static int counter = 0;
  return L"images" + std::to_wstring(++counter) + L".dat";
}

void DataFolderTest::SetUp() {
  mPrevious = fs::current_path();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps test runs at the same time out of each other's folders.
  std::string leaf = std::string("containers-") + info->test_suite_name() + "-" + info->name() + "-" +
                     std::to_string(getpid());
  // Parameterised names hold "/".
  for (char& c : leaf) {
    if (c == '/') c = '_';
  }
  mFolder = fs::temp_directory_path() / leaf;
  fs::remove_all(mFolder);
  fs::create_directories(mFolder);
  fs::current_path(mFolder);
  Files()->mMounts.clear();
}

void DataFolderTest::TearDown() {
  Files()->mMounts.clear();
  // Leaves the folder before deleting it, so the process never stands in a removed one.
  fs::current_path(mPrevious);
  fs::remove_all(mFolder);
}

} // namespace containers
