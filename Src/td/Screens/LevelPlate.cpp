/*
 * Builds a level's plate once, in the constructor, from the player's record, and afterwards only
 * its scale and glow change. The picture is chosen first because its size places everything else:
 * the number, glow, stars and new sign hang from the plate layer and use its top left corner as
 * origin. The layers are linked by raw pointers while the members own them. A changed result
 * therefore needs a new plate.
 */
#include "Screens/LevelPlate.h"

#include "Content/FolderImages.h"
#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Hud/HudFonts.h"

#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"

#include <algorithm>

namespace {

const int kPlatesPerRow = 7;
const float kPlateSpacing = 130.0f;

// A layer without a picture counts as 0 wide, so the layout still works out when the folder lacks
// one.
float widthOf(const layer::ImageLayer& image) {
  return image.GetImage() ? static_cast<float>(image.GetImage()->Width()) : 0.0f;
}

float heightOf(const layer::ImageLayer& image) {
  return image.GetImage() ? static_cast<float>(image.GetImage()->Height()) : 0.0f;
}

std::unique_ptr<layer::ImageLayer> folderImage(file::ImageContainer* container, const wchar_t* name) {
  auto image = std::make_unique<layer::ImageLayer>();
  setLayerImage(image.get(), container, name, math::Point2(0.0f, 0.0f));
  image->SetPosition(0.0f, 0.0f, 0.0f);
  return image;
}

} // namespace

std::unique_ptr<layer::TextLayer> makeNewSignText(const layer::ImageLayer& image, const math::Point2& origin) {
  auto text = std::make_unique<layer::TextLayer>(rootBoardFont(L"main_42_3"),
                                                 LocalStrings::Instance()->get(L"episodeSelectNew"), 80.0f, 0.0f, 2,
                                                 false);
  text->SetAlignment(2, 2);
  // The inner cast drops the fraction: a picture 75 wide puts the text at 37, not 37.5.
  text->SetPosition(origin.x + static_cast<float>(static_cast<int>(widthOf(image) / 2.0f)),
                    origin.y + static_cast<float>(static_cast<int>(heightOf(image) / 2.0f)), 0.0f);
  return text;
}

LevelPlate::LevelPlate(file::ImageContainer* container, PlayerProgress* progress, const LevelPlateSource& source)
    : episode(source.episode), level(source.level), rootLayer(std::make_unique<layer::Layer>()) {
  available = progress && progress->isLevelAvailable(source.episode, source.level, source.mode);
  if (progress) {
    if (std::unique_ptr<LevelResult> result = progress->getLevelResult(source.episode, source.level, source.mode)) {
      stars = result->stars;
      // A stored result with 0 stars counts as no result, so such a level still gets the
      // incomplete or locked picture and can carry the glow.
      hasResult = stars != 0;
    }
  }

  const wchar_t* picture = hasResult ? (stars == 3 ? L"plate/super" : L"plate/complete")
                                     : (available ? L"plate/incomplete" : L"plate/locked");
  plateLayer = folderImage(container, picture);
  width = widthOf(*plateLayer);
  height = heightOf(*plateLayer);
  // The plate hangs centred on the root's origin, so the scale set in update shrinks it towards
  // its middle instead of its corner.
  plateLayer->SetPosition(-width / 2.0f, -height / 2.0f, 0.0f);

  numberText = std::make_unique<layer::TextLayer>(rootBoardFont(L"main_80"), std::to_wstring(source.level + 1),
                                                  170.0f, 0.0f, 2, true);
  numberText->SetAlignment(2, 2);
  numberText->SetColor(render::Color(1.0f, 1.0f, 1.0f, 1.0f));
  numberText->SetPosition(width / 2.0f, height / 2.0f, 0.0f);

  // Level 9 is column 2 of row 1: x = 2 * 130 + 77 = 337 and y = 1 * 130 + 188 = 318. This is the
  // top left corner that holds tests against; the root layer sits half a plate further in.
  x = static_cast<float>(source.level % kPlatesPerRow) * kPlateSpacing + 77.0f;
  y = static_cast<float>(source.level / kPlatesPerRow) * kPlateSpacing + 188.0f;
  rootLayer->SetPosition(x + width / 2.0f, y + height / 2.0f, 0.0f);

  plateLayer->AddChild(numberText.get());
  // Levels count from 0, so the default firstUnfinished of -1 matches no plate and nothing glows.
  if (source.level == source.firstUnfinished && !hasResult) {
    glowEmitter = render::ParticleSystem::Instance()->CreateEmitter("active_lvl");
    if (glowEmitter) glowEmitter->SetState(render::ParticlePlaying);
    glowLayer = std::make_unique<layer::ParticlesLayer>(glowEmitter, true);
    glowLayer->SetPosition(width / 2.0f, height / 2.0f, 0.0f);
    numberText->SetColor(render::Color(0.0f, 1.0f, 0.0f, 1.0f));
    plateLayer->AddChild(glowLayer.get());
  }
  if (hasResult) {
    starsLayer = folderImage(container, L"stars_plate/plate");
    for (int k = 0; k < std::min(stars, 3); ++k) {
      std::unique_ptr<layer::ImageLayer> star = folderImage(container, L"stars_plate/star");
      star->SetPosition(33.0f * static_cast<float>(k), 0.0f, -1.0f);
      starsLayer->AddChild(star.get());
      starLayers.push_back(std::move(star));
    }
    // Centred across the plate, with the lower edge of the star strip 16 pixels below the plate's
    // own.
    starsLayer->SetPosition((width - widthOf(*starsLayer)) / 2.0f, (height - heightOf(*starsLayer)) + 16.0f, 0.0f);
    plateLayer->AddChild(starsLayer.get());
  }
  // `visited` is a count and `level` an index: after a visit with 10 levels, index 9 is old and
  // index 10 is the first to get the sign.
  if (source.visited <= source.level && available) {
    newImage = folderImage(container, L"plate/new");
    newImage->SetPosition(50.0f, -20.0f, -1.0f);
    newText = makeNewSignText(*newImage, math::Point2(0.0f, 0.0f));
    newImage->AddChild(newText.get());
    plateLayer->AddChild(newImage.get());
  }
  // The number shows on playable levels only and gives way once all three stars are won.
  numberText->SetVisible(available && stars != 3);
  rootLayer->AddChild(plateLayer.get());
}

LevelPlate::~LevelPlate() = default;

void LevelPlate::update(float dt) {
  // Shrinking from 1.0 to 0.9 takes 0.2 seconds of hovering, growing back 0.1.
  scale = hover ? std::max(0.9f, scale - dt * 0.5f) : std::min(1.0f, scale + dt);
  rootLayer->SetScale(scale, scale);
  if (glowEmitter) glowEmitter->Update(dt);
}
