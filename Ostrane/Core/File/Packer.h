#pragma once
// Packing data folders into data archives. The archive is written beside
// the old one under a temporary name and moved over it only when every
// byte was written, so a failed pack leaves the old archive as it was.
#include "Ostrane/Core/Base/Result.h"

#include <string>

namespace file {

class ArchiveHeader;

// Packs every file below `folder` (loose files, whatever is mounted) into
// `archiveFileName`, both relative to the data folder. Fails when a file
// cannot be read, changes size while it is packed, or the archive cannot
// be written, and when there is no such folder (logged; no archive is
// written then).
OEResultEnum PackFolder(const std::wstring& folder, const std::wstring& archiveFileName);
// PackFolder for every mount of the file manager, in prefix order; stops at
// the first failure.
OEResultEnum PackAllMounts();

// The two halves of PackFolder. MeasureFolder lists and measures the files
// into `header` with their offsets behind it; WriteArchive writes the
// header and the files, which must still have the sizes measured.
OEResultEnum MeasureFolder(const std::wstring& folder, const std::wstring& archiveFileName, ArchiveHeader& header);
OEResultEnum WriteArchive(const std::wstring& folder, const ArchiveHeader& header,
                          const std::wstring& archiveFileName);

} // namespace file
