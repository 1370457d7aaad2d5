#pragma once
// The definition ids the demo levels name: unit kinds in waves, towers on
// pre-built spots. They are rows of the demo's units and towers sheets
// (SheetsGenerator.cpp); change both together.
namespace datagen::levels::ids {

// Unit kinds.
constexpr int kGoblin = 0;       // the plain walker of the first waves
constexpr int kBrute = 1;        // slow, tough
constexpr int kWolf = 2;         // fast, frail, hastens those near it
constexpr int kWyvern = 3;       // small flyer
constexpr int kBeetle = 4;       // carrier: releases hatchlings when it dies
constexpr int kDragon = 10;      // big flyer
constexpr int kHatchling = 11;   // what a carrier releases
constexpr int kKnight = 20;      // armoured
constexpr int kTroll = 21;       // big, slow, regenerates
constexpr int kNecromancer = 22; // raises skeletons
constexpr int kShaman = 23;      // heals those around it
constexpr int kGolem = 24;       // stone: only burning shots hurt it
constexpr int kImp = 30;         // small flyer
constexpr int kSkeleton = 39;    // what a raiser raises
constexpr int kSummoner = 25;    // opens portals that let goblins out
constexpr int kWraith = 26;      // turns itself invisible
constexpr int kVeilcaster = 27;  // turns those around it invisible
constexpr int kFrostling = 28;   // ice: no damage over time, no stun
constexpr int kSlime = 29;       // poison-proof: no hold
constexpr int kCharger = 34;     // walks straight at the goal

// Tower families (the base record of each; tiers follow in the sheets).
constexpr int kArtillery = 10000;
constexpr int kArcher = 20000;
constexpr int kCannon = 30000;
constexpr int kCrystal = 40000;

} // namespace datagen::levels::ids
