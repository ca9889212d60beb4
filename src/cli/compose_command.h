// "kavelstrum-cli compose": loads what the window program loads at start (the catalogue, the
// drawing order, the installed breeds and the attachment tables) without windows, caches or any
// file written, composes the creature of the options with DrawNorn on a canvas and writes it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/compose_options.h"
#include "core/app_state.h"
#include <optional>

namespace kav::cli {

// Loads what drawing takes for the options (the catalogue, the drawing order of the tool files,
// the game folder, its breeds and attachment tables) into `state`, naming each fault in a line
// beginning with `command`. Gives the exit status when drawing cannot go on; `attFailed` tells
// that a damaged attachment file was named (drawing goes on, the status is to be 1).
std::optional<int> LoadGameForDrawing(const ComposeOptions& options, const std::filesystem::path& programFolder,
                                      const std::string& command, AppState& state, StderrLog& log, bool& attFailed);

// Runs the command for parsed options; `programFolder` holds the tool files when the options
// name no other folder. Gives the exit status (0, 1; see the help text).
int RunCompose(const ComposeOptions& options, const std::filesystem::path& programFolder);

// The whole command for the arguments after "compose": help, usage errors (status 2), the run.
int Compose(const std::vector<std::string>& args, const std::filesystem::path& programFolder);

}  // namespace kav::cli
