#pragma once
// A fresh folder for the running test, made the current folder while it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace testsupport {

class TestFolder {
 public:
  // Named after the prefix, the running test and this process; anything
  // left from an earlier run of the same name goes first.
  const std::filesystem::path& Enter(const std::string& prefix) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    mPath = std::filesystem::temp_directory_path() / (prefix + "-" + info->test_suite_name() + "-" + info->name() +
                                                      "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(mPath);
    std::filesystem::create_directories(mPath);
    mPrevious = std::filesystem::current_path();
    std::filesystem::current_path(mPath);
    return mPath;
  }
  // Back to the folder that was current; the test's folder is removed.
  void Leave() {
    std::filesystem::current_path(mPrevious);
    std::filesystem::remove_all(mPath);
  }
  // The folder that was current before the test's.
  const std::filesystem::path& Previous() const { return mPrevious; }

 private:
  std::filesystem::path mPath;
  std::filesystem::path mPrevious;
};

} // namespace testsupport
