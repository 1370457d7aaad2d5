#pragma once
// The definition ids the demo levels name: unit kinds in waves, towers on
// pre-built spots. They are the rows of the demo's units and towers sheets.
namespace datagen::levels::ids {

// Unit kinds.
constexpr int kGoblin = 0;     // the plain walker of the first waves
constexpr int kWolf = 1;       // fast, frail
constexpr int kBrute = 2;      // slow, tough
constexpr int kWyvern = 3;     // small flyer
constexpr int kBeetle = 4;     // carrier: releases hatchlings when it dies
constexpr int kKnight = 5;     // armoured
constexpr int kTroll = 6;      // big and slow
constexpr int kNecromancer = 7;  // raises skeletons
constexpr int kShaman = 8;     // heals those around it
constexpr int kGolem = 9;      // the boss
constexpr int kDragon = 10;    // big flyer
constexpr int kHatchling = 11; // what a carrier releases
constexpr int kImp = 30;       // small flyer
constexpr int kSkeleton = 39;  // what a raiser raises

// Tower families (the base record of each; tiers follow in the sheets).
constexpr int kArtillery = 10000;
constexpr int kArcher = 20000;
constexpr int kCannon = 30000;
constexpr int kCrystal = 40000;
// The hardcore intro's towers.
constexpr int kHardcoreArcher = 36;

} // namespace datagen::levels::ids
