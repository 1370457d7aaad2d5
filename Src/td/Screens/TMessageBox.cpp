/*
 * Builds the message box from its layered picture, then asks for its deletion when the button is
 * clicked.
 */
#include "Screens/TMessageBox.h"

#include "Content/SoundTags.h"

#include "Ostrane/Framework/GameApplication.h"
#include "Ostrane/Gui/TextLayer.h"

namespace {
const math::Point3 kButtonPlace(516.0f, 535.0f, 0.0f);
}

TMessageBox::TMessageBox() = default;

TMessageBox::~TMessageBox() = default;

OEResultEnum TMessageBox::Init() {
  if (framework::GameApplication* app = framework::GameApplication::Get()) SetRect(app->RootRect());
  OE_RETURN_IF_FAILED(InitFromPsd(L"td/data/mm", this, static_cast<widget::WidgetHitTestListener*>(this)));
  OE_RETURN_IF_FAILED(AddImageLayer(L"back", gui::HitModeNone));
  OE_RETURN_IF_FAILED(addText(L"text/message", L"IllegalResolutionMessage", font(L"main_32_2")));
  // The dialog holds the button before init runs, so an early return below does not leak it.
  okButton = makeChild<TarvinButton>();
  okButton->SetButtonListener(this);
  OE_RETURN_IF_FAILED(okButton->init(GetSource(), L"button/b1_normal", L"button/b1_over", L"button/b1_ok/label"));
  okButton->SetPosition(kButtonPlace);
  layer::TextLayer* label = nullptr;
  OE_RETURN_IF_FAILED(addText(L"button/b1_ok/label", L"b1_ok", font(L"main_80"), &label));
  // addText centred the label on its picture layer; this moves it to the point the button was
  // given.
  label->SetPosition(kButtonPlace);
  return OE_OK;
}

OEResultEnum TMessageBox::OnClick(widget::Button* button) {
  // The sound comes before the button check, so it plays for whichever button reports a click.
  qz::SoundTags::Instance()->play(L"simple");
  if (button == okButton) return close(true);
  return OE_OK;
}
