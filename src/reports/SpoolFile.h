// SpoolFile: a print job's pages kept in a file (RptTemp in the project's
// temporary directory) between laying them out and showing or printing
// them; docs/formats/spool.md gives the layout.
#pragma once

#include <filesystem>

#include "reports/PageRecorder.h"
#include "xbase/Status.h"

namespace tavrel::reports {

// Writes `pages` to `path`, replacing it once the new file is complete.
Status WriteSpoolFile(const PageRecorder& pages, const std::filesystem::path& path);

// Reads a spool file into `pages` (cleared first). Corruption, naming the
// file, for bytes that are no spool file or do not hold together.
Status ReadSpoolFile(const std::filesystem::path& path, PageRecorder& pages);

}  // namespace tavrel::reports
