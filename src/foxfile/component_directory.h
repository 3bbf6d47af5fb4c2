// Building the ComponentDirectory of an identified file: one entry per
// component with its kind, names, start and length, sorted by start, and the
// end entry (kind 254).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foxfile/fox_file.h"
#include "foxfile/fox_identify.h"
#include "startup/random_input.h"

namespace kavex {

// The short name of a Visual FoxPro component from its long name: spaces and
// control bytes dropped, the stem cut to 8 characters with "~1" (counting up
// past the equal short names among `earlier`), the extension at most 4
// characters with its dot. `several`: the container has more than one
// component, so a name equal to the file's own short name is set apart.
std::string VfpShortName(std::string_view longName, bool several, std::string_view fileShortName,
                         const std::vector<std::string>& earlier);

// The file's short name with its extension replaced by "._" (appended when it
// has none): the name of a main component stored without one.
std::string MainComponentName(std::string_view fileShortName);

// Fills the directory (count entries and the end entry) and the main index.
struct DirectoryResult {
  ComponentDirectory Entries;
  std::uint16_t MainIndex = 0;
};
DirectoryResult BuildDirectory(const RandomInput& container, const Identification& id,
                               std::string_view fileShortName, std::string_view fileLongName);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace kavex
