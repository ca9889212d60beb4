// "kavelstrum-cli compose": loads what the window program loads at start (the catalogue, the
// drawing order, the installed breeds and the attachment tables) without windows, caches or any
// file written, composes the creature of the options with DrawNorn on a canvas and writes it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cli/compose_options.h"

namespace kav::cli {

// Runs the command for parsed options; `programFolder` holds the tool files when the options
// name no other folder. Gives the exit status (0, 1; see the help text).
int RunCompose(const ComposeOptions& options, const std::filesystem::path& programFolder);

// The whole command for the arguments after "compose": help, usage errors (status 2), the run.
int Compose(const std::vector<std::string>& args, const std::filesystem::path& programFolder);

}  // namespace kav::cli
