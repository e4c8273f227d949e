// How this copy was installed, which decides what installs its update.
#pragma once

#include <filesystem>
#include <string>

namespace lumora::updater {

// How this copy of the program came onto the machine, which decides what installs its
// update: our per-user installer, or the system's package installer for the Debian package.
enum class InstallKind { per_user, deb };

// The Debian package leaves share/lumora-desktop/installed-from (reading "deb") beside the
// bin/ folder of the program; anything else is a per-user or development copy.
InstallKind install_kind_of(const std::filesystem::path& executable);

// The kind of the running program (/proc/self/exe).
InstallKind current_install_kind();

// The manifest's entry for an install kind: the Debian package is named under
// "<target>-deb", beside the per-user installer's "<target>".
std::string update_target(const std::string& target, InstallKind kind);

}  // namespace lumora::updater
