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

}  // namespace lumora::platform
