// UpdateDownload: fetching the update folder's UpDateInfo.INI at start-up.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavrel::app::ui {

// Downloads `folder` + "UpDateInfo.INI" into the system's temporary
// directory and returns where; nothing when there is no connection, the
// server does not answer within a few seconds, or the download fails.
std::optional<std::filesystem::path> DownloadUpdateInfo(const std::string& folder);

}  // namespace tavrel::app::ui
