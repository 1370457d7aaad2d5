#pragma once
// Golden-image comparison for rendering tests: exact PNGs under golden/.
// OSTRANE_UPDATE_GOLDEN=1 rewrites them; a mismatch writes the actual image
// into golden_actual/ of the test's working folder.
#include <cstdint>
#include <string>
#include <vector>

namespace testimg {

bool WritePng(const std::string& path, const uint32_t* argb, int width, int height, int pitch);
bool ReadPng(const std::string& path, std::vector<uint32_t>& argb, int& width, int& height);

// Empty when the pixels equal golden/<name>.png, else what differs.
std::string CompareGolden(const std::string& name, const uint32_t* argb, int width, int height, int pitch);

} // namespace testimg
