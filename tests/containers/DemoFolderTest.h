#pragma once
// Tests that open the demo data tree through the file manager from its root.
#include "support/DemoDataTest.h"

#include "Ostrane/Core/File/FileManager.h"

#include <filesystem>

namespace containers {

class DemoFolderTest : public testsupport::DemoDataTest {
 protected:
  void SetUp() override {
    mPrevious = std::filesystem::current_path();
    std::filesystem::current_path(sRoot);
    file::FileManager::Instance()->mMounts.clear();
  }
  void TearDown() override { std::filesystem::current_path(mPrevious); }

  std::filesystem::path mPrevious;
};

} // namespace containers
