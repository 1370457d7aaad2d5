// The skinned widgets inside the real options dialog: cross-fades, press
// squeeze, the slider's glide and clamping, and its inert groove.
#include "OptionsFixture.h"

#include "Ostrane/Gui/ImageLayer.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace options_test {
namespace {

// Records what the slider tells its listener.
struct Heard : widget::SliderListener {
  // The end of a change: the tests expect it once the thumb has settled and the button is up.
  OEResultEnum OnValueSet(widget::Slider*, float v) override {
    calls.push_back("set");
    last = v;
    return OE_OK;
  }
  // Reported while the thumb moves, once for each update of a glide.
  OEResultEnum OnValueChanging(widget::Slider*, float v) override {
    calls.push_back("changing");
    last = v;
    return OE_OK;
  }
  // Kept in order of arrival, so tests can check both how often and in which sequence the slider
  // spoke.
  std::vector<std::string> calls;
  // Starts outside the 0 to 1 range of the volumes, so a listener that heard nothing cannot pass
  // for one that heard 0.
  float last = -1.0f;
};

class SkinnedWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path user = UserFolder();
    // Written before the game starts, because the start reads the profiles. Music at 0 puts that
    // slider's thumb at the beginning of its track, which the glide and groove tests rely on.
    std::ofstream(ProfilesFile(user)) << "<Profiles currentProfile=\"p\"><Profile name=\"p\">"
                                         "<music v=\"0.000000\"/></Profile></Profiles>";
    file::UserDataFileContainer::Create()->SetRoot((user / "xdg/Quillo/Ramparton/").wstring());
    game = StartGame(DemoData());
    Frames(game, 2);
    ASSERT_EQ(openOptionsDialog(), OE_OK);
    // Ten frames of 0.05 s, half a second, for the dialog to be added and its show effect to end;
    // until then it takes no input.
    Frames(game, 10);
    dialog = TopDialog<OptionsDialog>(game);
    ASSERT_NE(dialog, nullptr);
    frames = game->Frames();
  }

  // None of these pointers is owned here; the game outlives the test.
  Game* game = nullptr;
  OptionsDialog* dialog = nullptr;
  widget::FrameManager* frames = nullptr;
};

TEST_F(SkinnedWidgetsTest, ButtonCrossFadesOnHoverAndSqueezesWhenPressed) {
  TarvinButton& button = *dialog->cheatButton;
  // The pointer has to be over the button before the fade can start. From here the test calls
  // update itself instead of running frames, so the elapsed time is exactly what it passes in.
  ASSERT_EQ(frames->OnMouseMove(CentreOf(button)), OE_OK);
  ASSERT_EQ(button.GetVisualState(), widget::ButtonHover);
  // The blend grows by 3 per second: 0.2 s gives 0.6.
  ASSERT_EQ(button.update(0.2f), OE_OK);
  EXPECT_NEAR(button.hoverBlend(), 0.6f, 1e-5);
  EXPECT_NEAR(button.GetState(1)->GetOpacity(), 0.6f, 1e-5);
  // The normal picture stays opaque while the hover picture fades in over it; it is gone only when
  // the blend is complete.
  EXPECT_FLOAT_EQ(button.GetState(0)->GetOpacity(), 1.0f);
  // The rest of the third of a second: 0.6 + 3 * 0.1333 = 1.
  ASSERT_EQ(button.update(1.0f / 3.0f - 0.2f), OE_OK);
  EXPECT_NEAR(button.GetState(1)->GetOpacity(), 1.0f, 1e-5);
  EXPECT_NEAR(button.GetState(0)->GetOpacity(), 0.0f, 1e-4);

  ASSERT_EQ(frames->OnMouseDown(CentreOf(button), 1), OE_OK);
  ASSERT_EQ(button.GetVisualState(), widget::ButtonPressed);
  ASSERT_EQ(button.update(0.2f), OE_OK);
  // The squeeze is complete after 0.2 s, at 95 percent of the size.
  EXPECT_NEAR(button.GetScale().x, 0.95f, 1e-5);
  ASSERT_EQ(frames->OnMouseUp(CentreOf(button), 1), OE_OK);
}

TEST_F(SkinnedWidgetsTest, SwitchGrowsWhenPressedAndItsCheckedPictureFadesInQuickly) {
  // The checked switch takes no clicks, so the press has to go to the other one, whichever mode
  // the game started in.
  TarvinSwitchButton& open = dialog->windowSwitch->isChecked() ? *dialog->fullScreenSwitch : *dialog->windowSwitch;
  ASSERT_EQ(frames->OnMouseMove(CentreOf(open)), OE_OK);
  ASSERT_EQ(frames->OnMouseDown(CentreOf(open), 1), OE_OK);
  ASSERT_EQ(open.GetVisualState(), widget::ButtonPressed);
  ASSERT_EQ(open.update(0.2f), OE_OK);
  EXPECT_NEAR(open.GetScale().x, 1.1f, 1e-5);
  // Released off the switch: no click.
  ASSERT_EQ(frames->OnMouseDrag(math::Point2(20, 20)), OE_OK);
  // Letting go over the switch would really change the window mode, or open the message box.
  ASSERT_EQ(frames->OnMouseUp(math::Point2(20, 20), 1), OE_OK);

  // Set directly, so only the picture changes and the window keeps its mode.
  open.setChecked(true);
  // A single step of 0.02 s is enough for full opacity, far quicker than the button's hover fade.
  ASSERT_EQ(open.update(0.02f), OE_OK);
  EXPECT_NEAR(open.GetState(TarvinSwitchButton::Selected)->GetOpacity(), 1.0f, 1e-5);
  // Puts the switch back in line with the actual window mode.
  open.setChecked(false);
}

TEST_F(SkinnedWidgetsTest, PressOnTheBarGlidesTheThumbThereWithAnEasedCurve) {
  TarvinSlider& slider = *dialog->musicSlider;
  Heard heard;
  // Takes the dialog's place as listener, so the volume does not follow this slider during the
  // test.
  slider.SetSliderListener(&heard);
  const math::Point2 origin = CentreOf(slider);
  ASSERT_FLOAT_EQ(slider.thumbX(), slider.trackBegin());
  // Track positions are measured from the centre of the control, so the centre is added to get a
  // design point.
  const math::Point2 press(origin.x + slider.trackBegin() + 100.0f, origin.y);
  ASSERT_EQ(frames->OnMouseMove(press), OE_OK);
  ASSERT_EQ(frames->OnMouseDown(press, 1), OE_OK);
  ASSERT_TRUE(slider.isGliding());
  // The glide lasts 0.5 s in all, and this is its midpoint: 50 of the 100 units.
  ASSERT_EQ(slider.update(0.25f), OE_OK);
  EXPECT_NEAR(slider.thumbX(), slider.trackBegin() + 50.0f, 1e-3) << "half way at half time";
  ASSERT_EQ(slider.update(0.125f), OE_OK);
  // At three quarters of the time the thumb has covered 50 + 35.36 = 85.36 units, where an even
  // speed would give 75: it slows down towards the end.
  EXPECT_NEAR(slider.thumbX(), slider.trackBegin() + 50.0f + 50.0f * 0.7071f, 0.05f);
  ASSERT_EQ(slider.update(0.125f), OE_OK);
  EXPECT_FALSE(slider.isGliding());
  EXPECT_NEAR(slider.thumbX(), slider.trackBegin() + 100.0f, 1e-3);
  // One call for each of the three updates. Arriving does not produce a "set" while the button is
  // down; the release below does.
  EXPECT_EQ(heard.calls, (std::vector<std::string>{"changing", "changing", "changing"})) << "still held";
  ASSERT_EQ(frames->OnMouseUp(press, 1), OE_OK);
  EXPECT_EQ(heard.calls.back(), "set");
  EXPECT_NEAR(heard.last, slider.valueAt(slider.trackBegin() + 100.0f), 1e-5);
  // The listener is a local of this test while the slider lives on with the game, so the dialog
  // has to be put back before the test returns.
  slider.SetSliderListener(dialog);
}

TEST_F(SkinnedWidgetsTest, GlideStopsAtTheTrackEndAndAReleasedGlideEndsWithOneSet) {
  TarvinSlider& slider = *dialog->musicSlider;
  Heard heard;
  slider.SetSliderListener(&heard);
  const math::Point2 origin = CentreOf(slider);
  // Eight units inside the right edge of the bar's picture. The bar reaches further than the thumb
  // may travel, so this press asks for a position beyond the track.
  const float barRight = slider.barLayer()->GetPosition().x + slider.barLayer()->GetImage()->Width() - 8.0f;
  const math::Point2 press(origin.x + barRight, origin.y);
  ASSERT_GT(barRight, slider.trackFinish());
  ASSERT_EQ(frames->OnMouseMove(press), OE_OK);
  ASSERT_EQ(frames->OnMouseDown(press, 1), OE_OK);
  ASSERT_EQ(frames->OnMouseUp(press, 1), OE_OK);
  EXPECT_TRUE(slider.isGliding()) << "the release does not cut the glide short";
  // At most 40 steps, 2 s of glide time, so a glide that failed to end would fail the checks below
  // instead of hanging the test.
  for (int i = 0; i < 40 && slider.isGliding(); ++i) ASSERT_EQ(slider.update(0.05f), OE_OK);
  EXPECT_NEAR(slider.thumbX(), slider.trackFinish(), 1e-3);
  EXPECT_FLOAT_EQ(heard.last, 1.0f);
  // The button was already up when the thumb arrived, so the glide itself has to send the "set",
  // and only once.
  EXPECT_EQ(std::count(heard.calls.begin(), heard.calls.end(), "set"), 1);
  EXPECT_EQ(heard.calls.back(), "set");
  slider.SetSliderListener(dialog);
}

TEST_F(SkinnedWidgetsTest, DraggingTheThumbNeverLeavesTheTrack) {
  TarvinSlider& slider = *dialog->soundSlider;
  const math::Point2 origin = CentreOf(slider);
  // Taken from where the thumb is now, as the profile written in SetUp holds no sound volume.
  const math::Point2 thumb(origin.x + slider.thumbX(), origin.y);
  ASSERT_EQ(frames->OnMouseMove(thumb), OE_OK);
  ASSERT_EQ(frames->OnMouseDown(thumb, 1), OE_OK);
  // A press on the thumb takes hold of it; only a press elsewhere on the bar starts a glide.
  ASSERT_FALSE(slider.isGliding());
  // Far past the end of the track, so the thumb has to be held at the limit; the drag back does
  // the same on the other side.
  ASSERT_EQ(frames->OnMouseDrag(math::Point2(thumb.x + 900.0f, thumb.y)), OE_OK);
  EXPECT_FLOAT_EQ(slider.thumbX(), slider.trackFinish());
  EXPECT_FLOAT_EQ(slider.GetValue(), 1.0f);
  ASSERT_EQ(frames->OnMouseDrag(math::Point2(thumb.x - 900.0f, thumb.y)), OE_OK);
  EXPECT_FLOAT_EQ(slider.thumbX(), slider.trackBegin());
  // The release lands well off the slider and still has to reach it, or the drag would not end.
  ASSERT_EQ(frames->OnMouseUp(math::Point2(thumb.x - 900.0f, thumb.y), 1), OE_OK);
  EXPECT_FLOAT_EQ(slider.GetValue(), 0.0f);
  EXPECT_FALSE(slider.isDragging());
}

TEST_F(SkinnedWidgetsTest, PressOnTheGrooveDoesNothing) {
  TarvinSlider& slider = *dialog->musicSlider;
  const float value = slider.GetValue();
  // The groove's rim around the bar's inset fill, away from the thumb.
  const math::Point2 origin = CentreOf(slider);
  const math::Point3 bar = slider.barLayer()->GetPosition();
  // The bar's position is its top left corner. One unit down is still on the rim, and 200 to the
  // right is clear of the thumb, which stands at the beginning with the volume at 0.
  const math::Point2 groove(origin.x + bar.x + 200.0f, origin.y + bar.y + 1.0f);
  ASSERT_EQ(frames->OnMouseMove(groove), OE_OK);
  ASSERT_EQ(frames->OnMouseDown(groove, 1), OE_OK);
  ASSERT_EQ(frames->OnMouseUp(groove, 1), OE_OK);
  EXPECT_FALSE(slider.isGliding());
  EXPECT_FLOAT_EQ(slider.GetValue(), value);
}

TEST(TarvinSlider, ATrackOfNoLengthGivesTheMinimumInsteadOfDividingByZero) {
  // Made without a dialog, so it has no pictures and its track has no length.
  TarvinSlider slider;
  EXPECT_FLOAT_EQ(slider.valueAt(5.0f), 0.0f);
  // Now the range is empty too: 0.5 - 0.5 leaves nothing to scale by, and xAt has to answer 0 even
  // for a value outside it.
  slider.SetRange(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(slider.xAt(0.7f), 0.0f);
}

} // namespace
} // namespace options_test
