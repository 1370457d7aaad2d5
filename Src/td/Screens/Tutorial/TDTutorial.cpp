/*
 * Drives the scripted tutorial: the constructor reads the steps, onEvent offers each reported
 * event to them, and a step's outcome puts its pictures and texts up or takes them down. Drawing
 * goes through two overlay layers and the skip button, which showStep hangs on the root board's
 * layer and hideStep takes off again. Progress sits in the profile reached through the current
 * map; without a map the tutorial works on the copies held in the steps. skipShown gates the
 * button's input, and suspend and resume hide and restore the picture without touching the steps.
 */
#include "Screens/Tutorial/TDTutorial.h"

#include "App/Game.h"
#include "App/GameWindow.h"
#include "Content/LocalStrings.h"
#include "Content/FolderImages.h"
#include "Content/GamePictures.h"
#include "Content/PlayerProgress.h"
#include "Content/TextFiles.h"
#include "Hud/ConfirmationOpeners.h"
#include "Hud/HUD.h"
#include "Hud/HudFonts.h"
#include "Level/TDMap.h"
#include "Screens/Tutorial/TutorialButton.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/TextLayer.h"

#include <tinyxml2.h>

namespace {

constexpr const wchar_t* kScript = L"td/tutorial.xml";
constexpr const wchar_t* kPictures = L"td/data/tutorial";

PlayerProgress* progressOf(TDMap* map) { return map ? map->progress : nullptr; }

} // namespace

GameWindow* TDTutorial::sBoard = nullptr;

GameWindow* TDTutorial::board() {
  if (sBoard) return sBoard;
  Game* game = Game::instance();
  return game ? game->rootBoard() : nullptr;
}

TDMap* TDTutorial::map() {
  GameWindow* root = board();
  return root ? root->getMap() : nullptr;
}

// Without a map there is no profile to ask, so the tutorial starts disabled and stays so until
// loadFromProfile finds one.
TDTutorial::TDTutorial() {
  PlayerProgress* progress = progressOf(map());
  enabled = progress && progress->isTutorialEnabled();
  skipShown = savedSkipShown = false;
  pictureFolder = file::FileManager::Instance()->OpenImageContainer(kPictures);
  readScript();
  pictureOverlay = std::make_unique<layer::Layer>();
  textOverlay = std::make_unique<layer::Layer>();
  // The steps just read may hold states that this clears in the profile. TutorialStep::onEvent
  // reads the profile again before it decides, so the older copies do not count there.
  reset();
  buildSkipButton();
}

TDTutorial::~TDTutorial() {
  // Takes the overlays and the button off the board's layer before their owners destroy them, and
  // deletes the picture and text layers, which are held by plain pointers.
  hideStep();
  // The exit may delete the tutorial before the level controller, which
  // then must find none.
  if (sInstance == this) sInstance = nullptr;
}

void TDTutorial::readScript() {
  // A missing or broken script means a tutorial without steps.
  const std::string content = readWholeFile(kScript);
  tinyxml2::XMLDocument document;
  if (content.empty() || document.Parse(content.c_str(), content.size()) != tinyxml2::XML_SUCCESS) return;
  const tinyxml2::XMLElement* root = document.FirstChildElement("tutorial");
  if (!root) return;
  PlayerProgress* progress = progressOf(map());
  for (const tinyxml2::XMLElement* e = root->FirstChildElement("step"); e; e = e->NextSiblingElement("step")) {
    std::unique_ptr<TutorialStep> step = TutorialStep::read(*e);
    // Without a profile the step keeps its default state 0, waiting.
    if (progress) step->state = progress->getTutorialStepState(step->id);
    stepList.push_back(std::move(step));
  }
}

void TDTutorial::buildSkipButton() {
  std::unique_ptr<file::ImageContainer> folder =
      file::FileManager::Instance()->OpenImageContainer(std::wstring(kPictures) + L"/skip");
  std::unique_ptr<TDFrameEntry> lower(createFrameFromLayer(folder.get(), L"button/b4_over"));
  std::unique_ptr<TDFrameEntry> upper(createFrameFromLayer(folder.get(), L"button/b4_normal"));
  // With either frame missing there is no skip button, which is why the methods here test
  // skipButton for null before using it.
  if (!lower || !upper) return;
  // Worked out before the frames are moved into the button, since the move leaves lower null. The
  // button is placed by the frame's middle: x 100 and width 40 give 120.
  const float x = lower->x + lower->w * 0.5f;
  const float y = lower->y + lower->h * 0.5f;
  // Both pictures stay visible, the normal one over the lower one; the
  // hover only shrinks the button.
  skipButton = std::make_unique<TutorialButton>(std::move(lower), std::move(upper),
                                                LocalStrings::Instance()->get(L"tutorial_skip_label"));
  skipButton->SetPosition(x, y);
}

void TDTutorial::onEvent(const std::wstring& name) {
  if (!enabled) return;
  TDMap* level = map();
  // A completion later in the file than a step this same event showed
  // must not wipe that step off the screen.
  const TutorialStep* shownNow = nullptr;
  // One event may complete a step and activate a later one: the first is hidden, then the second
  // is shown. If it activates two steps, the later one in the file stays on screen, because
  // showStep clears the earlier one.
  for (const std::unique_ptr<TutorialStep>& step : stepList) {
    switch (step->onEvent(name, level)) {
    case TutorialStep::Outcome::Activated:
      showStep(*step);
      shownNow = step.get();
      break;
    case TutorialStep::Outcome::Completed:
      if (!shownNow) hideStep();
      break;
    case TutorialStep::Outcome::None: break;
    }
  }
}

void TDTutorial::update(float dt) {
  if (skipShown && enabled && skipButton) skipButton->update(dt);
}

void TDTutorial::onPointer(int x, int y) {
  if (skipShown && enabled && skipButton) skipButton->updateHover(static_cast<float>(x), static_cast<float>(y));
}

bool TDTutorial::onRelease(int x, int y) {
  if (!skipShown || !enabled || !skipButton) return false;
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  if (!skipButton->hitTest(fx, fy)) return false;
  // The click clears skipShown, so a second release is not taken here and goes on to the screens
  // below.
  skipButton->click(fx, fy);
  return true;
}

// Changes visibility only: the overlays stay attached and keep their children, which lets resume
// bring the same step back without building it again.
void TDTutorial::setShownVisible(bool visible) {
  pictureOverlay->SetVisible(visible);
  textOverlay->SetVisible(visible);
  if (skipButton) skipButton->SetVisible(visible);
}

// Pairs with resume. The flag is saved anew at each call, so two calls in a row would save false,
// and the button would get no input after resume.
void TDTutorial::suspend() {
  savedSkipShown = skipShown;
  skipShown = false;
  setShownVisible(false);
}

void TDTutorial::resume() {
  skipShown = savedSkipShown;
  setShownVisible(true);
}

void TDTutorial::reset() {
  TDMap* level = map();
  if (PlayerProgress* progress = progressOf(level)) {
    // Step 1 decides for both: with step 0 complete and step 1 only shown, both go back to waiting
    // and the lesson starts from its beginning. Once step 1 is complete, neither is touched.
    if (progress->getTutorialStepState(1) != 2) {
      progress->setTutorialStepState(0, 0);
      progress->setTutorialStepState(1, 0);
    }
    // The same rule for the second lesson, where step 4 decides for step 3.
    if (progress->getTutorialStepState(4) != 2) {
      progress->setTutorialStepState(4, 0);
      progress->setTutorialStepState(3, 0);
    }
  }
  if (!level) return;
  // The stored drop override stays; the level start reads it back.
  level->dropChanceOverride = 0.0f;
  if (level->hud) {
    level->hud->shopBlock = 0;
    level->hud->interfaceBlock = 0;
  }
  level->tutorialSpot = -1;
  level->tutorialPaused = false;
}

void TDTutorial::stop() {
  // Disabling and hiding come before the map check, so they work without a level; the profile can
  // be reached only through one.
  enabled = false;
  hideStep();
  TDMap* level = map();
  if (!level) return;
  level->dropChanceOverride = 0.0f;
  // Unlike reset, this clears the stored override too, or the next level start would bring the old
  // value back.
  if (level->progress) level->progress->setTutorialParam(L"dropChanceOverride", 0);
  if (level->hud) {
    level->hud->shopBlock = 0;
    level->hud->interfaceBlock = 0;
  }
  level->tutorialSpot = -1;
  level->tutorialPaused = false;
  if (level->progress) level->progress->setTutorialEnabled(false);
}

// Refreshes the flag and the steps' copies of their states. The screen is left as it is, and
// without a profile nothing changes.
void TDTutorial::loadFromProfile() {
  PlayerProgress* progress = progressOf(map());
  if (!progress) return;
  enabled = progress->isTutorialEnabled();
  for (const std::unique_ptr<TutorialStep>& step : stepList) step->state = progress->getTutorialStepState(step->id);
}

void TDTutorial::openSkipConfirmation() {
  GameWindow* root = board();
  // The dialog is made only when there is a board to take it, so none is left without a place to
  // go.
  HUDWindow* dialog = root ? makeTutorialCancelDialog() : nullptr;
  if (dialog) root->openConfirmation(dialog);
}

void TDTutorial::showStep(const TutorialStep& step) {
  // Clears the previous step first, so the layer lists hold the layers of one step at a time.
  hideStep();
  TDMap* level = map();
  if (level) {
    // The step's layers get fixed positions from the image records, which take no account of the
    // map's zoom or scroll, so the view goes back to scale 1 and offset 0.
    level->mapScale = 1.0f;
    level->mapOffset = math::Point2(0.0f, 0.0f);
  }
  GameWindow* root = board();
  if (layer::Layer* top = root ? root->GetLayer() : nullptr) {
    // Texts over pictures, the button over both.
    top->AddChild(pictureOverlay.get());
    top->AddChild(textOverlay.get());
    if (skipButton) top->AddChild(skipButton.get());
  }
  // The overlays may still be hidden from an earlier suspend.
  setShownVisible(true);
  skipShown = true;

  // Without the picture folder the step still counts as shown, with the skip button alone.
  if (!pictureFolder) return;
  file::FileList names;
  pictureFolder->ListImages(step.showFolder, true, names, false);
  const resource::ResourceHandle<render::Font> font = rootBoardFont(L"main_32_1");
  for (const std::wstring& name : names) {
    const base::ImageInfo* record = pictureFolder->GetImage(name);
    if (!record) continue;
    const math::RectF& r = record->mRect;
    if (render::Image* picture = loadGamePicture(name, pictureFolder.get())) {
      auto* image = new layer::ImageLayer(picture, true);
      image->SetPosition(r.x, r.y);
      // hideStep walks this list to detach and delete the layer, so a layer missing from it would
      // never be freed here.
      pictureLayers.push_back(image);
      pictureOverlay->AddChild(image);
      continue;
    }
    // A layer without a picture is a text place.
    const auto text = step.texts.find(name);
    if (text == step.texts.end()) {
      // Either a picture that failed to load or a place the script forgot.
      OE_LOG(L"tutorial layer '%s' has no picture and no text\n", name);
    }
    // A place without a text still gets a layer, an empty one.
    auto* place = new layer::TextLayer(font, text == step.texts.end() ? std::wstring() : text->second, r.width, 0.0f,
                                       2, true);
    place->SetAlignment(2, 2);
    // A text is placed by the middle of its record's rectangle, a picture by its corner: x 100 and
    // width 200 give 200 for a text and 100 for a picture.
    place->SetPosition(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    textLayers.push_back(place);
    textOverlay->AddChild(place);
  }
}

// May be called with nothing shown: the lists are then empty and the parent checks skip the
// overlays.
void TDTutorial::hideStep() {
  // All texts leave their parent before the first is deleted, so the overlay holds no pointer to a
  // deleted one.
  for (layer::TextLayer* text : textLayers) {
    if (layer::Layer* parent = text->GetParent()) parent->RemoveChild(text);
  }
  for (layer::TextLayer* text : textLayers) delete text;
  textLayers.clear();
  for (layer::ImageLayer* image : pictureLayers) {
    if (layer::Layer* parent = image->GetParent()) parent->RemoveChild(image);
    delete image;
  }
  pictureLayers.clear();
  // These three are only detached; their owners keep them for the next showStep. A missing button
  // stays null through the cast and is skipped.
  for (layer::Layer* shown : {pictureOverlay.get(), textOverlay.get(), static_cast<layer::Layer*>(skipButton.get())}) {
    if (shown && shown->GetParent()) shown->GetParent()->RemoveChild(shown);
  }
  // From here on update, onPointer and onRelease leave the button alone.
  skipShown = false;
}
