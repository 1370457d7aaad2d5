#pragma once
// The level's money, the player's gems (kept in the profile too), the kill
// combo and the totals the result window shows.
#include <cstdint>

// What the purse tells the rest of the game; every call may be left out.
class PurseHost {
 public:
  virtual ~PurseHost() = default;
  // The HUD's money text.
  virtual void refreshCoins() {}
  // The HUD's gem text.
  virtual void refreshCrystals() {}
  // The gem count into the player's progress.
  virtual void storeGems(int gems) { (void)gems; }
};

class LevelPurse {
 public:
  explicit LevelPurse(PurseHost* host = nullptr) : mHost(host) {}
  void setHost(PurseHost* host) { mHost = host; }

  void addMoney(int n);
  // The caller checks that the money suffices.
  void spendMoney(int n);
  void addGems(int n);
  // Takes n gems only when there are that many; false (and nothing taken)
  // otherwise. The HUD and the profile are refreshed either way.
  bool spendGems(int n);
  // Money, shown money, the level's totals and the combo count to 0; the
  // gems, the combo timer and its window stay.
  void reset();
  void onKill(int reward, float x, float y);
  // Once per frame while a level is played, with the real frame time: the
  // combo runs on real time whatever the game speed.
  void update(float dt);

  // What a chain of n kills pays (n above 1).
  static int comboPayout(int n);

  int32_t shownMoney = 0;
  int32_t killMoney = 0;
  int32_t comboBonus = 0;
  int32_t gemsEarned = 0;
  int32_t money = 0;
  int32_t gems = 0;
  float comboWindow = 1.0f;
  int32_t comboCount = 0;
  float comboTimer = 0.0f;

 private:
  void payCombo();
  void refreshCoins() {
    if (mHost) mHost->refreshCoins();
  }
  void gemsChanged();

  PurseHost* mHost;
};
