/*
 * Hands both packing requests straight to the file packer and passes its result back unchanged.
 */
#include "Ostrane/Framework/PackScreen.h"

#include "Ostrane/Core/File/Packer.h"

namespace gui {

OEResultEnum PackScreen::PackAll() { return file::PackAllMounts(); }

OEResultEnum PackScreen::PackFolder(const std::wstring& folder, const std::wstring& archiveFileName) {
  return file::PackFolder(folder, archiveFileName);
}

} // namespace gui
