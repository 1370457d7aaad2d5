#pragma once
// Suites over the demo data tree that the generator writes.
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

  static inline std::filesystem::path sRoot;
};

} // namespace testsupport
