// Controls built from state pictures: bounds, centring, ownership, and a
// skinned button whose pictures switch with its visual state.
#include "ControlFixtures.h"

#include "Ostrane/Gui/Button.h"
#include "Ostrane/Gui/GameControl.h"
#include "Ostrane/Gui/ImageLayer.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using controls_test::MemoryImages;
using controls_test::PressLog;

// A control with three state slots.
class ThreeStates : public gui::GameControl {
 public:
  // The base class works on this array through the pointer it is given. The slots are already null
  // at this point, since member initialisers run before the constructor body.
  ThreeStates() { SetStates(mSlots, 3); }
  // Must be called here and not left to the base destructor, which runs when the array no longer
  // exists.
  ~ThreeStates() override { ReleaseStates(); }

 private:
  // A null slot means that the state has no picture.
  layer::ImageLayer* mSlots[3] = {};
};

// States kept on the heap: the array is freed with the derived control,
// before the base destructor runs.
class HeapStates : public gui::GameControl {
 public:
  // The vector gets its final size before its data pointer is handed out. Growing it later would
  // move the array and leave the base with the old address.
  HeapStates() : mSlots(2, nullptr) { SetStates(mSlots.data(), 2); }
  ~HeapStates() override { ReleaseStates(); }

 private:
  std::vector<layer::ImageLayer*> mSlots;
};

// Supplies two pictures that meet at the corner (10, 10) and one with a negative, fractional
// position. The expected bounds and centres in the tests are derived from these rectangles.
class GameControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(controls_test::Application(), nullptr);
    mImages.Add(L"btn/normal", math::RectI(10, 10, 20, 20));
    mImages.Add(L"btn/over", math::RectI(0, 0, 10, 10));
    mImages.Add(L"btn/odd", math::RectF(-2.5f, 3.9f, 4.0f, 4.0f),
                controls_test::MakePicture(4, 4, math::RectI(0, 0, 4, 4)));
  }

  MemoryImages mImages;
  std::vector<std::string> mLog;
  PressLog mListener{&mLog, "control"};
};

// AddStateImage only creates the picture and widens the bounds. AttachStates then moves the
// control to the centre of those bounds and makes the pictures its children, so it belongs after
// the last AddStateImage.
TEST_F(GameControlTest, StatePicturesAreCentredOnTheirCommonRectangle) {
  ThreeStates control;
  control.Init(&mImages, nullptr, &mListener, &control);
  layer::ImageLayer* normal = nullptr;
  layer::ImageLayer* over = nullptr;
  ASSERT_EQ(control.AddStateImage(0, L"btn/normal", &normal), OE_OK);
  EXPECT_EQ(normal->GetParent(), nullptr);
  ASSERT_EQ(control.AddStateImage(1, L"btn/over", &over), OE_OK);
  EXPECT_TRUE(control.IsBoundsValid());
  // The union of 10 to 30 and 0 to 10 on both axes: 0 to 30.
  const math::RectI& bounds = control.GetBounds();
  EXPECT_EQ(bounds.x, 0);
  EXPECT_EQ(bounds.y, 0);
  EXPECT_EQ(bounds.width, 30);
  EXPECT_EQ(bounds.height, 30);
  EXPECT_TRUE(control.GetChildren().empty());

  ASSERT_EQ(control.AttachStates(), OE_OK);
  // The centre of 0 to 30 is 15. The pictures move back by as much, to 10 - 15 = -5 and 0 - 15 =
  // -15, so they stay where the document has them.
  EXPECT_FLOAT_EQ(control.GetPosition().x, 15.0f);
  EXPECT_FLOAT_EQ(control.GetPosition().y, 15.0f);
  EXPECT_FLOAT_EQ(normal->GetPosition().x, -5.0f);
  EXPECT_FLOAT_EQ(normal->GetPosition().y, -5.0f);
  EXPECT_FLOAT_EQ(over->GetPosition().x, -15.0f);
  EXPECT_FLOAT_EQ(over->GetPosition().y, -15.0f);
  EXPECT_EQ(control.GetChildren(), (std::vector<layer::Layer*>{normal, over}));
  EXPECT_EQ(normal->GetHitTestListener(), &mListener);

  // A press in design space reaches the state picture under it, in the
  // picture's own pixels; the top-most picture wins where they overlap.
  for (auto [x, y, expected] : {std::tuple{25.0f, 25.0f, "control down 15,15"},
                                std::tuple{5.0f, 5.0f, "control down 5,5"}}) {
    mLog.clear();
    bool consumed = false;
    // The point is given in the space around the control: 25 - 15 = 10 inside it, and 10 + 5 = 15
    // inside the first picture.
    ASSERT_EQ(control.HandleMouseDown(math::Point3(x, y, 0.0f), layer::OnMouseDown{}, &consumed), OE_OK);
    EXPECT_EQ(mLog, std::vector<std::string>{expected});
  }
}

TEST_F(GameControlTest, BoundsTruncateTowardZero) {
  ThreeStates control;
  control.Init(&mImages, nullptr, &mListener, &control);
  ASSERT_EQ(control.AddStateImage(2, L"btn/odd"), OE_OK);
  // -2.5 becomes -2, where rounding down would give -3, and 3.9 becomes 3.
  EXPECT_EQ(control.GetBounds().x, -2);
  EXPECT_EQ(control.GetBounds().y, 3);
  EXPECT_EQ(control.GetBounds().width, 4);
  EXPECT_EQ(control.GetBounds().height, 4);
  ASSERT_EQ(control.AttachStates(), OE_OK);
  // The centre follows from the truncated bounds: -2 + 4 / 2 = 0 and 3 + 4 / 2 = 5.
  EXPECT_FLOAT_EQ(control.GetPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(control.GetPosition().y, 5.0f);
}

TEST_F(GameControlTest, EmptyNamesBadIndicesAndMissingPicturesChangeNothing) {
  ThreeStates control;
  control.Init(&mImages, nullptr, &mListener, &control);
  layer::ImageLayer* out = nullptr;
  // An empty name counts as "no picture for this state": it succeeds, but creates nothing and
  // leaves the out pointer alone.
  EXPECT_EQ(control.AddStateImage(0, L"", &out), OE_OK);
  // -1 and 3 are the nearest values outside the valid range of 0 to 2.
  EXPECT_EQ(control.AddStateImage(-1, L"btn/over", &out), OE_FAIL);
  EXPECT_EQ(control.AddStateImage(3, L"btn/over", &out), OE_FAIL);
  EXPECT_EQ(control.AddStateImage(1, L"btn/missing", &out), OE_FAIL);
  EXPECT_EQ(out, nullptr);
  EXPECT_FALSE(control.IsBoundsValid());
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(control.GetState(i), nullptr);

  // Without SetStates there are no slots, so even index 0 is refused, while attaching nothing
  // still succeeds.
  gui::GameControl bare;
  EXPECT_EQ(bare.GetStateCount(), 0);
  EXPECT_EQ(bare.AddStateImage(0, L"btn/over"), OE_FAIL);
  EXPECT_EQ(bare.AttachStates(), OE_OK);
}

TEST_F(GameControlTest, ReplacedAndUnattachedStatesAreDeletedWithTheControl) {
  // Declared outside the block so that it outlives the control and can be checked afterwards.
  layer::Layer screen;
  {
    ThreeStates control;
    control.Init(&mImages, nullptr, &mListener, &control);
    screen.AddChild(&control);
    ASSERT_EQ(control.AddStateImage(0, L"btn/normal"), OE_OK);
    ASSERT_EQ(control.AttachStates(), OE_OK);
    // Replacing an attached picture takes the old one out of the tree.
    layer::ImageLayer* replacement = nullptr;
    // The new picture fills the slot but stays out of the tree until AttachStates is called again,
    // which is why the control has no children at this point.
    ASSERT_EQ(control.AddStateImage(0, L"btn/over", &replacement), OE_OK);
    EXPECT_TRUE(control.GetChildren().empty());
    EXPECT_EQ(control.GetState(0), replacement);
    // Never attached: still deleted, with no parent to leave.
    ASSERT_EQ(control.AddStateImage(1, L"btn/normal"), OE_OK);
    // Belongs to the builder's layer list and not to a slot, so the control has both kinds of
    // layer to delete.
    ASSERT_EQ(control.AddImageLayer(L"btn/odd", gui::HitModeNone), OE_OK);
    // The control is a local, so it is unlinked before the block ends; otherwise the screen would
    // keep a pointer to a destroyed child.
    screen.RemoveChild(&control);
  }
  EXPECT_TRUE(screen.GetChildren().empty());
}

TEST_F(GameControlTest, StatesAreReleasedWhileTheDerivedArrayLives) {
  layer::Layer screen;
  {
    HeapStates control;
    control.Init(&mImages, nullptr, &mListener, &control);
    screen.AddChild(&control);
    ASSERT_EQ(control.AddStateImage(0, L"btn/normal"), OE_OK);
    ASSERT_EQ(control.AddStateImage(1, L"btn/over"), OE_OK);
    // Both pictures are children of the control when it is destroyed, so releasing them has to
    // unlink as well as delete, reading the slots from a vector that is about to go.
    ASSERT_EQ(control.AttachStates(), OE_OK);
    screen.RemoveChild(&control);
  }
  EXPECT_TRUE(screen.GetChildren().empty());
}

// The game's skinned button, by role: the control is the button's root
// layer, presses on its pictures reach the mediator, and the mediator shows
// the picture of the visual state.
class SkinnedButton : public gui::GameControl {
 public:
  class Mediator : public widget::ButtonMediator {
   public:
    explicit Mediator(SkinnedButton* owner) : mOwner(owner) {}
    // Only forwards, so the choice of picture stays in Show.
    OEResultEnum SetVisualState(int32_t state) override { return mOwner->Show(state); }

   private:
    SkinnedButton* mOwner;
  };

  // The button gets its layer before Init, which receives the button as owner and finds the parent
  // layer through it. That makes the control the parent of its own pictures.
  explicit SkinnedButton(MemoryImages* images) {
    SetStates(mSlots, 2);
    mMediator.Attach(&mButton, false);
    mButton.SetLayer(this, false, false);
    Init(images, &mButton, static_cast<widget::WidgetHitTestListener*>(&mMediator));
  }
  ~SkinnedButton() override { ReleaseStates(); }

  // The order matters: both slots must be filled before SetVisualState, because Show uses them
  // without a null check. The first failing step ends the build and its result is returned.
  OEResultEnum Build() {
    OE_RETURN_IF_FAILED(AddStateImage(0, L"btn/normal"));
    OE_RETURN_IF_FAILED(AddStateImage(1, L"btn/over"));
    OE_RETURN_IF_FAILED(AttachStates());
    OE_RETURN_IF_FAILED(AddImageLayerAtBottom(L"btn/odd", gui::HitModeNone));
    return mMediator.SetVisualState(0);
  }

  // Any state other than 1 shows the first picture, pressed included, so exactly one of the two is
  // visible after a call.
  OEResultEnum Show(int32_t state) {
    GetState(0)->SetVisible(state != 1);
    GetState(1)->SetVisible(state == 1);
    return OE_OK;
  }

  // Declared before the mediator attached to it, and so destroyed after it.
  widget::Button mButton;
  Mediator mMediator{this};

 private:
  layer::ImageLayer* mSlots[2] = {};
};

TEST_F(GameControlTest, SkinnedButtonSwitchesPicturesThroughItsMediator) {
  SkinnedButton button(&mImages);
  ASSERT_EQ(button.Build(), OE_OK);
  EXPECT_EQ(button.mButton.GetLayer(), &button);
  EXPECT_EQ(button.GetParentLayer(), &button);
  ASSERT_EQ(button.GetChildren().size(), 3u);
  // The extra picture was added at the bottom, so it is child 0, below the two state pictures.
  EXPECT_FALSE(button.GetChildren()[0]->IsHitEnabled());
  EXPECT_TRUE(button.GetState(0)->IsVisible());
  EXPECT_FALSE(button.GetState(1)->IsVisible());

  bool consumed = false;
  // (20, 20) lies on the first picture, which covers 10 to 30 and is the visible one, so the press
  // passes through the mediator to the button.
  ASSERT_EQ(button.HandleMouseDown(math::Point3(20.0f, 20.0f, 0.0f), layer::OnMouseDown{}, &consumed), OE_OK);
  EXPECT_TRUE(consumed);
  EXPECT_EQ(button.mButton.GetVisualState(), widget::ButtonPressed);

  // Hover shows the second picture.
  ASSERT_EQ(button.mMediator.OnHoverChanged(true), OE_OK);
  // Leaving also ends the pressed state, so the next hover starts from ButtonNormal and gives
  // ButtonHover.
  ASSERT_EQ(button.mMediator.OnHoverChanged(false), OE_OK);
  EXPECT_EQ(button.mButton.GetVisualState(), widget::ButtonNormal);
  ASSERT_EQ(button.mMediator.OnHoverChanged(true), OE_OK);
  EXPECT_EQ(button.mButton.GetVisualState(), widget::ButtonHover);
  EXPECT_FALSE(button.GetState(0)->IsVisible());
  EXPECT_TRUE(button.GetState(1)->IsVisible());
}

} // namespace
