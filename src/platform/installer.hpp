// Handing a verified installer to the platform: a private folder and the installer's start.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"

namespace lumora::platform {

// A new folder that only this user can use, under a name nobody can predict, in a place
// from which programs may run.
Result<std::filesystem::path> create_private_folder();

// Creates `path`, which must not exist yet, for this user only, holding `bytes`.
Result<void> write_private_file(const std::filesystem::path& path, std::string_view bytes);

// The installer's file name inside its private folder.
std::string installer_file_name();

// The arguments that run our installer package without questions for the given mode
// ("passive", "quiet" or "basicUi").
Result<std::vector<std::string>> installer_arguments(const std::string& install_mode);

// Starts the installer detached from the host, so it outlives the host's exit, and holding
// none of the host's handles.
Result<void> launch_installer(const std::filesystem::path& installer,
                              const std::vector<std::string>& arguments);

// The same for a command that installs a downloaded file (its program found on PATH);
// `folder` is removed once the command finishes.
Result<void> launch_handover(const std::filesystem::path& folder,
                             const std::vector<std::string>& command);

// Whether PATH names an executable `program`, checked before the host leaves so a missing
// one is reported.
bool program_on_path(std::string_view program);

}  // namespace lumora::platform
