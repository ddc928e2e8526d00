// SetupBundle: the update file — tavrel-setup with the archive library and
// Setting.ZIP appended, one executable (docs/update-file.md).
#pragma once

#include <filesystem>

#include "xbase/Result.h"
#include "xbase/Status.h"

namespace tavrel::installer {

// Writes `program` followed by `library`, `archive` and the trailer that
// names their sizes into `out`, executable.
Status WriteSetupBundle(const std::filesystem::path& program, const std::filesystem::path& library,
                        const std::filesystem::path& archive, const std::filesystem::path& out);

// Whether `file` ends in a bundle's trailer.
bool HasSetupBundle(const std::filesystem::path& file);

// When `self` (the running setup) carries a bundle, writes its library and
// Setting.ZIP into `into` (a private folder) under the names setup looks for
// and returns true; false when `self` is a plain program. Corruption when
// the trailer names more than the file holds.
Result<bool> UnpackSetupBundle(const std::filesystem::path& self,
                               const std::filesystem::path& into);

}  // namespace tavrel::installer
