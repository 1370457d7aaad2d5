#include "StringsGenerator.h"

#include "SheetsGenerator.h"
#include "UnlockItems.h"
#include "ShopStrings.h"

#include <string>
#include <vector>

namespace datagen {

namespace {

struct Text {
  const char* key;
  const char* text;
};

// Grouped by where the player meets them. "\n" in a text is the table's
// line break; "%d" marks the number a screen formats into it. Hover-button
// labels are keyed by their button's full sub-group name ("b2_play").
// The reader trims blanks from both ends of a text, so a text that a name
// or a number follows ends in a no-break space (U+00A0), which it keeps and
// every font draws as a blank.
const std::vector<Text> kTexts = {
    // Window and start-up.
    {"game_caption", "Ramparton"},
    {"IllegalResolutionMessage", "The game window would not fit\\non this screen.\\nThe game stays in full screen."},

    // Main menu.
    {"greet_1", "Welcome,\u00A0"},
    {"greet_2", "!"},
    {"unnamed_player", "stranger"},
    {"b2_play", "Play"},
    {"b1_shop", "Shop"},
    {"b1_options", "Options"},
    {"b1_profile", "Profiles"},
    {"b1_cloze", "Quit"},

    // Profiles and the name entry.
    {"profiles_caption", "Profiles"},
    {"profiles_select", "Choose your profile"},
    {"empty_profile", "- empty -"},
    {"profiles_error", "No room left"},
    {"profiles_maxcount", "There are five profiles already.\\nDelete one to make room for a new one."},
    {"profile_edit_caption", "Enter your name"},
    {"default_player", "Player\u00A0"},
    {"profile_delete_caption", "Delete profile"},
    {"profile_delete_message", "Delete this profile and all its progress?"},
    {"b1_create", "New"},
    {"b1_rename", "Rename"},
    {"b1_delete", "Delete"},
    {"b3_delete", "Delete"},
    {"b1_confirm", "Done"},
    {"b2_confirm", "Done"},
    {"b1_back", "Back"},
    // The current-profile plates; the screen writes the profile's name over them.
    {"sel_p1", "- empty -"},
    {"sel_p2", "- empty -"},
    {"sel_p3", "- empty -"},
    {"sel_p4", "- empty -"},
    {"sel_p5", "- empty -"},

    // Dialogs and messages.
    {"b1_ok", "OK"},
    {"b1_cancel", "Cancel"},
    {"tutorial_skip_caption", "Skip tutorial"},
    {"tutorial_skip_message", "Skip the tutorial?\\nYou can switch it on again in the options."},
    {"tutorial_skip_label", "Skip"},

    // The tutorial's steps.
    {"tutorial_build_title", "Build a tower"},
    {"tutorial_build_text", "Enemies will come along the road.\\nClick the glowing build spot."},
    {"tutorial_choose_title", "Choose a tower"},
    {"tutorial_choose_text", "Pick a tower from the ring.\\nEach costs gold."},
    {"tutorial_play_title", "Start the battle"},
    {"tutorial_play_text", "Press play to let the first wave come."},
    {"tutorial_spell_title", "Cast a spell"},
    {"tutorial_spell_text", "Choose a spell below and click on the enemies."},
    {"tutorial_gems_title", "Collect the gem"},
    {"tutorial_gems_text", "Fallen enemies drop gems.\\nClick one to collect it."},
    {"tutorial_done_text", "Well done! Spend your gems in the shop."},
    {"convertCristallToMoneyDialogTitle", "Not enough gold"},
    {"convertCristallToMoneyDialogText", "Trade %d gems for the missing gold?"},

    // Episode and level select.
    {"episodes_caption", "Choose an episode"},
    {"episodeSelectNew", "New!"},
    {"comingSoon", "Coming soon"},
    {"unlockEpisodeText", "Collect %d stars to open this episode"},
    {"episode0", "The Green Marches"},
    {"episode1", "The Frozen Pass"},
    {"episode2", "The Ember Wastes"},
    {"episodeHardcore0", "The Green Marches: Hardcore"},
    {"episodeHardcore1", "The Frozen Pass: Hardcore"},
    {"episodeHardcore2", "The Ember Wastes: Hardcore"},
    {"level_d", "Level"},
    {"level_tab_0", "Easy"},
    {"level_tab_1", "Normal"},
    {"level_tab_2", "Hard"},
    {"diff_easy", "Easy"},
    {"diff_normal", "Normal"},
    {"diff_hard", "Hard"},
    {"diff_hardcore", "Hardcore"},
    {"HardcoreTitle", "Hardcore"},
    {"HardcoreUnlockMessage", "Earn three stars on every level of this episode\\nto open its hardcore levels."},
    {"HardcoreDescMessage", "Hardcore levels are played without shop upgrades.\\nOnly the strongest defence holds."},

    // In a level.
    {"game_wave", "Wave"},
    {"game_nextwave", "Next wave in\u00A0"},
    {"game_incoming", "Incoming!"},
    {"towerUpgradeInfoRange", "Range +%d%%\u00A0"},
    {"towerUpgradeInfoDamage", "Damage +%d%%\u00A0"},
    {"towerUpgradeInfoRof", "Rate of fire +%d%%\u00A0"},
    {"towerUpgradeInfoIncome", "Income +%d%%\u00A0"},
    {"unlock_caption", "Unlocked!"},
    {"unlock_button", "Got it"},

    // In-game menu.
    {"ingame_caption", "Paused"},
    {"b1_resume", "Resume"},
    {"b1_restart", "Restart"},
    {"b1_levels", "Levels"},
    {"b1_mmenu", "Main menu"},
    {"b3_resume", "Resume"},
    {"b3_restart", "Restart"},
    {"b3_options", "Options"},
    {"b3_levels", "Levels"},
    {"b3_mmenu", "Menu"},
    {"b3_close", "Close"},

    // Level end.
    {"game_win", "Victory!"},
    {"game_lose", "Defeat"},
    {"game_kill_score", "Kills:\u00A0"},
    {"game_life_bonus", "Life bonus:\u00A0"},
    {"game_total_score", "Total:\u00A0"},
    {"game_best_score", "Best:\u00A0"},
    {"gems", "Gems"},

    // Shop.
    {"shop", "Shop"},
    {"shop_tab_0", "Towers"},
    {"shop_tab_1", "Spells"},
    {"shop_tab_2", "Realm"},

    // Options dialog.
    {"options_OptionsTitle", "Options"},
    {"options_OptionsSounds", "Sound and music"},
    {"options_OptionsGameType", "Game"},
    {"options_OptionsWindowType", "Display"},
    {"options_OptionsOk", "OK"},
    {"options_caption", "Window"},
    // A second line under the window caption, left empty here: the caption
    // then sits centred on its switch.
    {"options_window_add", ""},
    {"options_fs", "Full screen"},
};

} // namespace

void WriteGameStrings(const DataTree& tree) {
  // key;text, one per line; the table has no comment lines.
  std::string table;
  for (const Text& t : kTexts) table += std::string(t.key) + ";" + t.text + "\n";
  // The unlock message's text of every item a level introduces.
  for (int id : DemoIntroducedIds()) table += "unlock_" + std::to_string(id) + ";" + DescribeUnlock(id).text + "\n";
  for (const auto& t : UpgradeTexts()) table += t.first + ";" + t.second + "\n";
  tree.WriteText("td/strings.csv", table);
}

} // namespace datagen
