#pragma once
// The folder the generator writes into; every writer takes paths relative
// to it with "/" separators.
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

class DataTree {
 public:
  explicit DataTree(std::string root) : mRoot(std::move(root)) {}

  const std::string& Root() const { return mRoot; }
  std::string PathOf(const std::string& relative) const { return mRoot + "/" + relative; }

  // Creates the folders on the way. Throws std::runtime_error on failure:
  // a half-written tree is no use, so the generator stops at once.
  void WriteBytes(const std::string& relative, const void* data, size_t size) const;
  void WriteText(const std::string& relative, const std::string& text) const {
    WriteBytes(relative, text.data(), text.size());
  }

 private:
  std::string mRoot;
};

} // namespace datagen
