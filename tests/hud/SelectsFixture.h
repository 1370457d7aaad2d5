#pragma once
// A level controller over a small setup table, strings and the two select
// screens' picture folders, with a named profile.
#include "hud/HudFixture.h"

#include "Level/TDMap.h"

#include <memory>
#include <string>

namespace hud_test {

class SelectsTest : public HudTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes the setup table ("id;levels;hardcore;stars;" lines) and makes
  // the controller over it.
  void MakeMap(const std::string& setupRows);
  void Win(int episode, int level, int mode, int stars);

  std::unique_ptr<TDMap> map;
};

} // namespace hud_test
