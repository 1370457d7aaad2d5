#pragma once
// The board of a "--pack" run: its Init packs every mounted folder into its
// data archive. It has nothing to draw.
#include "Ostrane/Gui/BaseBoard.h"

#include <string>

namespace gui {

class PackScreen : public widget::BaseBoard {
 public:
  // `argument` is what followed "--pack"; packing does not use it.
  explicit PackScreen(std::wstring argument) : mArgument(std::move(argument)) {}

  OEResultEnum Init() override { return PackAll(); }

  // Every mount of the file manager in prefix order; stops at the first
  // failure.
  OEResultEnum PackAll();
  OEResultEnum PackFolder(const std::wstring& folder, const std::wstring& archiveFileName);

  const std::wstring& Argument() const { return mArgument; }

 private:
  std::wstring mArgument;
};

} // namespace gui
