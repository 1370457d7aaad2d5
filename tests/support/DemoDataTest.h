#pragma once
// Suites over the demo data tree that the generator writes.
#include "Ostrane/Core/File/FileManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace testsupport {

// The tree is written once per suite into a temporary folder named after the
// suite's tag and this process (ctest runs every test in a process of its
// own), and removed after the suite.
class DemoDataTest : public ::testing::Test {
 protected:
  // `datagen` is the generator's path.
  static void WriteDemoData(const char* datagen, const std::string& tag) {
    sRoot = std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(::getpid()));
    const std::string command = std::string(datagen) + " " + sRoot.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(sRoot); }

  // The tree as the current folder, read as loose files (no archive mounted).
  void EnterTree() {
    mPrevious = std::filesystem::current_path();
    std::filesystem::current_path(sRoot);
    file::FileManager::Instance()->mMounts.clear();
  }
  void LeaveTree() { std::filesystem::current_path(mPrevious); }

  static inline std::filesystem::path sRoot;

 private:
  std::filesystem::path mPrevious;
};

} // namespace testsupport
