// datagen <folder>: writes the demo data tree into <folder>.
#include "AnimationGenerator.h"
#include "Art/GameArt.h"
#include "DataTree.h"
#include "FontGenerator.h"
#include "Levels/DemoLevels.h"
#include "ParticleGenerator.h"
#include "PictureGenerator.h"
#include "SettingsGenerator.h"
#include "ShaderGenerator.h"
#include "SoundGenerator.h"
#include "SheetsGenerator.h"
#include "SoundSheetGenerator.h"
#include "StringsGenerator.h"

#include <cstdio>
#include <exception>

// Exits with 2 when the folder argument is missing or there are extra ones, 1 when a step throws,
// and 0 when all of them finish.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: datagen <output folder>\n");
    return 2;
  }
  try {
    // The steps run one after another on the same tree. The first exception skips those that
    // remain, and nothing here removes what earlier steps have written, so a failed run can leave
    // a partly filled folder.
    const datagen::DataTree tree(argv[1]);
    datagen::WriteGameFonts(tree);
    datagen::WriteGameParticles(tree);
    datagen::WriteGameShaders(tree);
    datagen::WriteSamplePictures(tree);
    datagen::WriteGameSettings(tree);
    datagen::WriteGameSounds(tree);
    datagen::WriteSoundSheet(tree);
    datagen::WriteGameStrings(tree);
    datagen::WriteDialogAnimations(tree);
    datagen::WriteGameArt(tree);
    datagen::WriteLevelSheets(tree);
    datagen::WriteDemoLevels(tree);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "datagen: %s\n", error.what());
    return 1;
  }
  return 0;
}
