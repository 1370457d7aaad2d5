#pragma once
// Opening effect documents made by the tests themselves.
#include "Platform/particles/MagicParticles.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace particles_test {

// Two atlases: 0 is a 4 x 2 grid, 1 a single picture.
inline std::string Document(const std::string& body) {
  return "<particles version=\"1\">\n"
         "<atlas file=\"a.png\" columns=\"4\" rows=\"2\"/>\n"
         "<atlas file=\"b.png\"/>\n" +
         body + "\n</particles>\n";
}

inline particles::HM_FILE Open(const std::string& text) {
  // Exactly the bytes of the document, no terminator, so an over-read shows.
  std::vector<char> bytes(text.begin(), text.end());
  return particles::Magic_OpenFileInMemory(bytes.data(), bytes.size());
}

inline std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(OSTRANE_TEST_DATA) + "/data/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

} // namespace particles_test
