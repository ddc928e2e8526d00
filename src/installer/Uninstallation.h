// Uninstallation: removing an installation by its UnInst.dat — the files it
// lists, the desktop entries the installer made, and, when the user agrees,
// the projects under _USER; never anything outside the installation
// directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/Interaction.h"
#include "platform/DesktopIntegration.h"

namespace tavrel::installer {

class Uninstallation {
 public:
  Uninstallation(data::Interaction& interaction, platform::XdgPlaces places)
      : interaction_(interaction), places_(std::move(places)) {}

  // Asks "…제거하시겠습니까?" and, on Yes, removes the installation in
  // `installation_dir`: the files UnInst.dat lists (regular files and links
  // themselves, only inside the directory, only those whose record names
  // this directory), the desktop entries that name it, the projects under
  // _USER after a second question, then every folder left empty. Ends with
  // a message saying what stays. False when the user declined or the list
  // cannot be read (then nothing is removed).
  bool Run(const std::filesystem::path& installation_dir);

  // The files and folders removed by the last Run, for the tests.
  const std::vector<std::filesystem::path>& removed() const { return removed_; }

 private:
  bool RemoveListed(const std::filesystem::path& installation_dir);
  void RemoveProjects(const std::filesystem::path& installation_dir);
  void RemoveEmptyFolders(const std::filesystem::path& installation_dir);
  void Remove(const std::filesystem::path& path);

  data::Interaction& interaction_;
  platform::XdgPlaces places_;
  std::vector<std::filesystem::path> removed_;
  std::vector<std::filesystem::path> folders_;  // that held listed files
};

}  // namespace tavrel::installer
