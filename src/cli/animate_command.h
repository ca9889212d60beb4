// "kavelstrum-cli animate": the creature of the compose options walking by one of its genome's
// gaits (or by pose strings given on the command line), laid out by the planted foot in place or
// across, written as an animated GIF, an animated WebP or a PNG sprite sheet.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/compose_options.h"
#include "editor/animation_plan.h"

namespace kav::cli {

std::string AnimateHelp();

struct AnimateOptions {
  ComposeOptions compose;     // the creature, as "compose" takes it (its --out is the animation)
  AnimationOptions animation;  // --gait, --in-place/--across, --steps, --delay, --blink, --in-between, --facing
  // Pose strings given one by one (--pose S, in order) instead of a genome's gait: one cycle of them.
  std::vector<std::string> poses;
  bool gaitGiven = false;  // --gait was given (a wrong command line with --pose)
};

bool ParseAnimateArgs(const std::vector<std::string>& args, AnimateOptions& options, std::string& error);
int RunAnimate(const AnimateOptions& options, const std::filesystem::path& programFolder);
int Animate(const std::vector<std::string>& args, const std::filesystem::path& programFolder);

}  // namespace kav::cli
