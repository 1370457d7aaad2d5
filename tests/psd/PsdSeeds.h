#pragma once
// Fixture documents that between them reach every section of the decoder;
// the seeds of the damaged-file corpus and of the fuzz target.
#include "psd/PsdWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace psdtest {

std::vector<std::pair<std::string, Bytes>> SeedDocuments();

// Damaged variants of a seed: truncations, extreme sizes and bad lengths.
std::vector<std::pair<std::string, Bytes>> DamagedVariants(const std::string& name, const Bytes& seed);

}  // namespace psdtest
