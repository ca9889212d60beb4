// "kavelstrum-cli decode": one image of a sprite file, coloured by a list of pigment effects, drawn
// on a black canvas of the image's size and written as a BMP or PNG file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/part_settings.h"

namespace kav::cli {

struct DecodeOptions {
  std::string sprite;                 // the sprite file (required)
  std::optional<int32_t> image;       // the image's number (required)
  std::vector<PigmentSlot> pigments;  // in the order they apply
  std::optional<bool> format565;      // the pixel format, whatever the file's flag says
  std::string out;                    // the picture to write, ".bmp" or ".png" (required)
  bool verbose = false;
  bool help = false;  // --help was given: nothing else is looked at
};

// The help of "decode", made from the declarations of its options.
std::string DecodeHelp();

// Reads the arguments that follow "decode". False with the reason in `error` (one line, without
// the program's name) when they are wrong.
bool ParseDecodeArgs(const std::vector<std::string>& args, DecodeOptions& options, std::string& error);

// Runs the command for parsed options. Gives the exit status (0, 1; see the help text).
int RunDecode(const DecodeOptions& options);

// The whole command for the arguments after "decode": help, usage errors (status 2), the run.
int Decode(const std::vector<std::string>& args);

}  // namespace kav::cli
