#pragma once
// The level's money and the player's gems while a level runs.
class LevelPurse {
 public:
  void addMoney(int amount) { money += amount; }
  void addGems(int amount) { gems += amount; }
  // Money and the level's totals to 0; the gems stay.
  void reset() { money = 0; }

  int money = 0;
  int gems = 0;
};
