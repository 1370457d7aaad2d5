#pragma once
// The base of the game's engine dialogs (options, message box): a dialog
// whose layer builder holds its picture source, which takes no input until
// its show effect has ended and none once it starts closing, and which
// places localised texts on named layers of its picture.
#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"
#include "Ostrane/Gui/Dialog.h"
#include "Ostrane/Gui/GameControlHelper.h"

#include <string>

namespace layer {
class Layer;
class TextLayer;
}

class TarvinDialog : public widget::Dialog, public gui::GameControlHelper {
 public:
  using FontHandle = resource::ResourceHandle<render::Font>;

  TarvinDialog();
  // Deletes the child widgets still in the list (the frame tree's teardown
  // may have deleted them already).
  ~TarvinDialog() override;

  // The frame's build step; the builder's binding is InitFromPsd.
  using widget::Dialog::Init;
  OEResultEnum OnShown() override { return onShown(); }
  OEResultEnum Close(bool deleteAfter) override { return close(deleteAfter); }
  OEResultEnum onShown();
  OEResultEnum close(bool deleteAfter);

  // The key's text centred on the named layer of the picture source; 1 when
  // the source has no such layer.
  OEResultEnum addText(const std::wstring& layerName, const std::wstring& key, const FontHandle& font,
                       layer::TextLayer** out = nullptr);

  // A new child widget, added before it is built so that the dialog
  // deletes it whatever happens to the build.
  template <class T>
  T* makeChild() {
    T* child = new T();
    AddChild(child);
    return child;
  }

  // One of the game's fonts by file name ("main_80"), the same resource the
  // root board holds.
  static FontHandle font(const std::wstring& fileName);
};

// A centred text layer (alignment 2 and 2, style setting 2) added through
// the builder with the hit mode, snapped to whole pixels.
OEResultEnum addTextLayer(gui::GameControlHelper& builder, const TarvinDialog::FontHandle& font,
                          const std::wstring& text, int32_t hitMode, layer::Layer* parent,
                          layer::TextLayer** out = nullptr);
