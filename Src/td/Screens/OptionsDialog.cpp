/*
 * Builds the options dialog from its layered picture and turns widget events into settings. The
 * dialog listens to its own buttons and sliders: the arrow buttons only move a slider, and
 * OnValueSet is the one place that passes a new volume to both the sound system and the player's
 * record. Screen mode goes through the application, after which both switches are set again from
 * the mode it reports. Init must succeed before events arrive, since OnClick uses the sliders
 * unchecked.
 */
#include "Screens/OptionsDialog.h"

#include "App/Game.h"
#include "Content/PlayerProgress.h"
#include "Content/SoundTags.h"
#include "Level/TDMap.h"
#include "Screens/ModalDialogs.h"
#include "Screens/TMessageBox.h"

#include "Content/LocalStrings.h"
#include "Ostrane/Core/Sound/SoundSystem.h"
#include "Ostrane/Framework/GameApplication.h"
#include "Ostrane/Framework/GameWindow.h"
#include "Ostrane/Gui/TextLayer.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kButtonShadow = L"buttons/menu/menu_sh";

framework::GameApplication* application() { return framework::GameApplication::Get(); }

// Asks the window itself when there is one, otherwise the application's own setting; with no
// application at all the answer is windowed.
bool isWindowed() {
  framework::GameApplication* app = application();
  if (!app) return true;
  return app->Window() ? app->Window()->IsWindowed() : app->Windowed();
}

} // namespace

OptionsDialog::OptionsDialog() { SetDialogName("Options"); }

OptionsDialog::~OptionsDialog() = default;

// The running map's record comes first, so a volume changed during a level lands in the record
// that level uses. Otherwise one private record is created on first need and kept for the dialog's
// life. The choice is made anew on each call, so don't hold on to the reference.
PlayerProgress& OptionsDialog::progress() {
  if (TDMap* map = Game::getMap()) {
    if (map->progress) return *map->progress;
  }
  if (!ownProgress) ownProgress = std::make_unique<PlayerProgress>();
  return *ownProgress;
}

// The member is set before init runs, so after a failure it still points at the child widget,
// which must not be deleted through it.
OEResultEnum OptionsDialog::addButton(TarvinButton*& button, const wchar_t* normal, const wchar_t* over) {
  button = makeChild<TarvinButton>();
  button->SetButtonListener(this);
  return button->init(GetSource(), normal, over, kButtonShadow);
}

OEResultEnum OptionsDialog::addSlider(TarvinSlider*& slider, const wchar_t* bar, const wchar_t* thumb,
                                      const wchar_t* back) {
  slider = makeChild<TarvinSlider>();
  OE_RETURN_IF_FAILED(slider->init(GetSource(), bar, thumb, L""));
  // The groove behind the bar swallows presses: only bar and thumb act.
  OE_RETURN_IF_FAILED(slider->AddImageLayerAtBottom(back, gui::HitModeTrap));
  slider->SetSliderListener(this);
  return OE_OK;
}

// Stops at the first failing step and leaves the later widgets null. openModalDialog then deletes
// the dialog, so nothing is undone here.
OEResultEnum OptionsDialog::Init() {
  if (framework::GameApplication* app = application()) SetRect(app->RootRect());
  OE_RETURN_IF_FAILED(InitFromPsd(L"td/options", this, static_cast<widget::WidgetHitTestListener*>(this)));
  OE_RETURN_IF_FAILED(AddImageLayer(L"title", gui::HitModeNone));

  const FontHandle caption = font(L"main_80");
  const FontHandle body = font(L"main_32_2");
  OE_RETURN_IF_FAILED(addText(L"main_options/options_title", L"options_OptionsTitle", caption));
  OE_RETURN_IF_FAILED(addText(L"main_options/sounds_and_music", L"options_OptionsSounds", body));
  OE_RETURN_IF_FAILED(addText(L"main_options/game_type", L"options_OptionsGameType", body));
  OE_RETURN_IF_FAILED(addText(L"main_options/window_type", L"options_OptionsWindowType", body));

  OE_RETURN_IF_FAILED(addButton(menuButton, L"buttons/menu/menu_in", L"buttons/menu/menu_ac"));
  OE_RETURN_IF_FAILED(addButton(okButton, L"buttons/close/ok_in", L"buttons/close/ok_ac"));
  OE_RETURN_IF_FAILED(addButton(cheatButton, L"buttons/cheat/cheat_in", L"buttons/cheat/cheat_ac"));
  OE_RETURN_IF_FAILED(addText(L"buttons/close/close_caption", L"options_OptionsOk", caption));

  OE_RETURN_IF_FAILED(addSlider(soundSlider, L"main_options/sound/sound_bar", L"main_options/sound/sound_begunok",
                                L"main_options/sound/sound_back"));
  OE_RETURN_IF_FAILED(addSlider(musicSlider, L"main_options/music/music_bar", L"main_options/music/music_begunok",
                                L"main_options/music/music_back"));

  OE_RETURN_IF_FAILED(addButton(musicDown, L"buttons/music_dec/b_in", L"buttons/music_dec/b_ac"));
  OE_RETURN_IF_FAILED(addButton(musicUp, L"buttons/music_inc/b_in", L"buttons/music_inc/b_ac"));
  OE_RETURN_IF_FAILED(addButton(soundDown, L"buttons/sound_dec/b_in", L"buttons/sound_dec/b_ac"));
  OE_RETURN_IF_FAILED(addButton(soundUp, L"buttons/sound_inc/b_in", L"buttons/sound_inc/b_ac"));

  windowSwitch = makeChild<TarvinSwitchButton>();
  windowSwitch->SetButtonListener(this);
  OE_RETURN_IF_FAILED(windowSwitch->init(GetSource(), L"main_options/window/window_nonselected",
                                        L"main_options/window/window_ac", L"main_options/window/window_in",
                                        L"main_options/window/window_sh"));
  // One pointer is reused for all three switch captions; each addTextLayer call redirects it to
  // the layer just made.
  layer::TextLayer* text = nullptr;
  OE_RETURN_IF_FAILED(
      addTextLayer(*this, body, LocalStrings::Instance()->get(L"options_caption"), gui::HitModeNone, windowSwitch, &text));
  text->SetAlignment(2, 0);
  text->Style().letterSpacing = 0.0f;
  const float fontHeight = body ? body->GetSize() : 0.0f;
  // A font of size 32 gives -(32 - 2) * 0.5 = -15, which lifts this caption above the second one,
  // placed at 0. Without a font the height counts as 0 and the offset becomes 1.
  text->SetPosition(0.0f, -(fontHeight - 2.0f) * 0.5f);
  text->InvalidateOwnBounds();
  text->SnapToPixel();
  OE_RETURN_IF_FAILED(addTextLayer(*this, body, LocalStrings::Instance()->get(L"options_window_add"),
                                   gui::HitModeNone, windowSwitch, &text));
  text->SetAlignment(2, 0);
  text->Style().letterSpacing = 2.0f;
  // The second caption uses the same body font, reduced to 0.6 of its size.
  text->SetScale(0.6f, 0.6f);
  text->SetPosition(0.0f, 0.0f);
  text->InvalidateOwnBounds();
  text->SnapToPixel();

  fullScreenSwitch = makeChild<TarvinSwitchButton>();
  fullScreenSwitch->SetButtonListener(this);
  OE_RETURN_IF_FAILED(fullScreenSwitch->init(GetSource(), L"main_options/fullscreen/fullscreen_nonselected",
                                            L"main_options/fullscreen/fullscreen_ac",
                                            L"main_options/fullscreen/main_menu_in",
                                            L"main_options/fullscreen/main_menu_sh"));
  OE_RETURN_IF_FAILED(addTextLayer(*this, body, LocalStrings::Instance()->get(L"options_fs"), gui::HitModeNone,
                                   fullScreenSwitch, &text));
  text->Style().letterSpacing = 2.0f;
  text->InvalidateOwnBounds();
  text->SnapToPixel();

  SoundSystem* sound = SoundSystem::Instance();
  // The stored volumes go to the sound system first, and the sliders then read them back from
  // there, so they show the volume actually in force. Setting them silently keeps this initial
  // fill from being handled as a change by the player.
  sound->SetMusicVolume(progress().getMusicVolume());
  sound->SetSoundVolume(progress().getSoundVolume());
  OE_RETURN_IF_FAILED(soundSlider->SetValueSilently(sound->SoundVolume(), true));
  OE_RETURN_IF_FAILED(musicSlider->SetValueSilently(sound->MusicVolume(), true));
  showScreenMode();
  return OE_OK;
}

// Checks exactly one of the two switches. The null tests allow a call before both are built.
void OptionsDialog::showScreenMode() {
  const bool windowed = isWindowed();
  if (windowSwitch) windowSwitch->setChecked(windowed);
  if (fullScreenSwitch) fullScreenSwitch->setChecked(!windowed);
}

OEResultEnum OptionsDialog::switchScreenMode() {
  framework::GameApplication* app = application();
  if (!app) return OE_OK;
  const OEResultEnum result = app->SwitchScreenMode();
  // Runs whatever the result was, so after a failed switch the buttons still show the real mode
  // and not the one clicked.
  showScreenMode();
  return result;
}

OEResultEnum OptionsDialog::OnClick(widget::Button* button) {
  qz::SoundTags::Instance()->play(L"simple");
  SoundSystem* sound = SoundSystem::Instance();
  // Keeps steps inside 0..1: from 0.9 one step up ends at 1.0, and from 0.1 one step down ends at
  // 0.0.
  const auto step = [](float volume, float by) { return std::clamp(volume + by, 0.0f, 1.0f); };
  // Both buttons close the dialog the same way. There is nothing to confirm or take back, because
  // volumes and screen mode are applied as they change.
  if (button == menuButton || button == okButton) return close(true);
  if (button == cheatButton) {
    // The flag lives on the map, so without a running level the click only plays its sound.
    if (TDMap* map = Game::getMap()) map->cheatEnabled = true;
    return OE_OK;
  }
  // The step starts from the sound system's volume, not from the thumb's position: at 0.5 the
  // slider is sent to 0.25, and the volume follows when OnValueSet is called.
  if (button == musicDown) return musicSlider->SetValue(step(sound->MusicVolume(), -kVolumeStep), true);
  if (button == musicUp) return musicSlider->SetValue(step(sound->MusicVolume(), kVolumeStep), true);
  if (button == soundDown) return soundSlider->SetValue(step(sound->SoundVolume(), -kVolumeStep), true);
  if (button == soundUp) return soundSlider->SetValue(step(sound->SoundVolume(), kVolumeStep), true);
  if (button == windowSwitch) {
    framework::GameApplication* app = application();
    // When the window would be too large, a message box opens instead and the mode stays. Its
    // result is not passed on, so a box that fails to open does not fail the click.
    if (app && app->IsWindowTooLarge()) {
      openModalDialog(new TMessageBox(), L"message");
      return OE_OK;
    }
    return switchScreenMode();
  }
  if (button == fullScreenSwitch) return switchScreenMode();
  return OE_OK;
}

// The volume takes effect in the sound system before the record stores it; the returned result is
// the record's.
OEResultEnum OptionsDialog::OnValueSet(widget::Slider* slider, float value) {
  SoundSystem* sound = SoundSystem::Instance();
  if (slider == musicSlider) {
    sound->SetMusicVolume(value);
    return progress().setMusicVolume(value);
  }
  if (slider == soundSlider) {
    sound->SetSoundVolume(value);
    return progress().setSoundVolume(value);
  }
  return OE_OK;
}
