// Telling our installer's copy from the Debian package's by the marker file.
#include "updater/install_kind.hpp"

#include <fstream>
#include <system_error>

namespace lumora::updater {

namespace fs = std::filesystem;

// Two parent steps lead from the bin folder to the prefix: /usr/bin/app looks for
// /usr/share/lumora-desktop/installed-from. A missing or unreadable marker simply fails the read
// and counts as per_user.
InstallKind install_kind_of(const fs::path& executable) {
  fs::path marker = executable.parent_path().parent_path() / "share/lumora-desktop/installed-from";
  std::ifstream in(marker);
  std::string word;
  // Extraction skips whitespace, so a marker holding "deb" and a newline still matches.
  if (in >> word && word == "deb") return InstallKind::deb;
  return InstallKind::per_user;
}

InstallKind current_install_kind() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return InstallKind::per_user;
  return install_kind_of(self);
}

std::string update_target(const std::string& target, InstallKind kind) {
  return kind == InstallKind::deb ? target + "-deb" : target;
}

}  // namespace lumora::updater
