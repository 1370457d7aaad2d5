#pragma once
// A scratch data folder per test (made the current folder, removed after),
// and small Photoshop fixtures built with the test writer.
#include "Ostrane/Core/Base/Math/Rect.h"
#include "Ostrane/Core/File/FileManager.h"
#include "psd/PsdTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace containers {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes);
void WriteFile(const fs::path& path, const psdtest::Bytes& bytes);

// A group marker record: type 1 or 2 opens a group, 3 ends one.
psdtest::WriterLayer Divider(const std::string& name, int type);
// A layer of one colour, fully opaque: 0xFF000000 | r << 16 | g << 8 | b.
psdtest::WriterLayer Solid(const std::string& name, int32_t left, int32_t top, int32_t width, int32_t height,
                           uint8_t r, uint8_t g, uint8_t b);
psdtest::Bytes Document(const std::vector<psdtest::WriterLayer>& bottomFirst);

::testing::AssertionResult RectIs(const math::RectF& rect, float x, float y, float width, float height);

// An archive name no earlier test of this process has mounted: containers
// keep every archive reader they made.
std::wstring FreshArchiveName();

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  file::FileManager* Files() { return file::FileManager::Instance(); }

  fs::path mFolder;
  fs::path mPrevious;
};

} // namespace containers
