// The console program kavelstrum-cli: the program's sprite reading and drawing without a
// window. Its command "decode" draws one image of a sprite file, coloured by a list of pigment
// effects, on a black canvas of the image's size and writes it as a BMP or PNG file; "compose"
// puts a whole creature together from a game folder, as the window program's "Make" does;
// "sprites" draws every part alone into a series of bitmaps, as the sprite maker does; "genome"
// shows what a genome file makes a creature look like at every age.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_support.h"
#include "cli/compose_command.h"
#include "cli/genome_command.h"
#include "cli/sprites_command.h"
#include "core/command_line.h"
#include "core/errors.h"
#include "core/file_lookup.h"
#include "core/path_text.h"
#include "core/installed_files.h"
#include "core/part_settings.h"
#include "core/services.h"
#include "core/version.h"
#include "output/canvas.h"
#include "render/c16_reader.h"
#include "render/sprite_decoder.h"

namespace {

using kav::cli::Fail;
using kav::cli::HeldLog;
using kav::cli::kExitDone;
using kav::cli::kExitFailed;
using kav::cli::kExitUsage;
using kav::cli::LowerExtension;
using kav::cli::OptionValue;
using kav::cli::ParseInt32;
using kav::cli::StderrLog;

constexpr char kMainHelp[] =
    "Usage: kavelstrum-cli COMMAND [options]\n"
    "\n"
    "Works with the sprite files of Creatures 3 without opening a window.\n"
    "\n"
    "Commands:\n"
    "  decode    draw one image of a sprite file into a BMP or PNG file\n"
    "  compose   put a whole creature together from a game folder into a BMP or PNG file\n"
    "  sprites   draw every part of a creature alone, each image a bitmap file (the sprite maker)\n"
    "  genome    show what a genome file makes a creature look like at every age\n"
    "\n"
    "Options:\n"
    "  -h, --help       show this help; 'kavelstrum-cli COMMAND --help' shows a command's options\n"
    "  -v, --version    show the program's version\n";

constexpr char kDecodeHelp[] =
    "Usage: kavelstrum-cli decode SPRITE --image N [--pigment CODE:P1,...,P12]... [--format 565|555]\n"
    "                             --out FILE\n"
    "\n"
    "Draws image N of the sprite file SPRITE (the game's C16 format; the name is found without\n"
    "regard to case) on a black canvas of the image's size and writes the canvas to FILE.\n"
    "\n"
    "Options:\n"
    "  --image N          the image's number in the file, counted from 0 (required)\n"
    "  --pigment CODE:P1,...,P12\n"
    "                     a pigment effect run over every pixel; give the option once per effect,\n"
    "                     in the order the effects apply (at most 32). CODE is the effect's code or\n"
    "                     name: 200 Tint, 100 Rotation, 101 Swap, 201 Range, 202 Invert, 203 Mask,\n"
    "                     204 Mask (Exclude), 300 Genome tint (red, green, blue, rotation, swap:\n"
    "                     the game's own tint). P1 to P12 are whole numbers separated by commas;\n"
    "                     parameters left out at the end are 0. Example: --pigment Tint:228,128,128\n"
    "  --format 565|555   read the pixels as 5-6-5 or 5-5-5, whatever the file's format flag says\n"
    "  --out FILE         the picture to write: a Windows bitmap when FILE ends in .bmp, a PNG when\n"
    "                     it ends in .png (required)\n"
    "  --verbose          also show the detailed log messages\n"
    "  -h, --help         show this help\n"
    "\n"
    "Options take their value as the next argument or after '=' (--image=3); after '--' every\n"
    "argument is the sprite file. When FILE is a symbolic link, the file it points to is written.\n"
    "The log messages of reading and drawing go to standard error.\n"
    "\n"
    "Exit status: 0 done (also when the file's terminator is wrong: that is a warning only); 1 the\n"
    "sprite file is missing, unreadable or damaged (what could be drawn is still written), the\n"
    "image does not exist or is larger than any picture the program makes (32767 pixels a side,\n"
    "256 MiB of pixels), or FILE could not be written; 2 the command line is wrong.\n";

int UsageError(const std::string& message) {
  return Fail(kExitUsage, "decode: " + message + " (see kavelstrum-cli decode --help)");
}

struct DecodeRequest {
  std::string sprite;
  std::optional<int32_t> image;
  std::vector<kav::PigmentSlot> pigments;
  std::optional<bool> format565;
  std::string out;
  bool verbose = false;
};

int Decode(const std::vector<std::string>& args) {
  DecodeRequest request;
  bool spriteGiven = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded) {
      // After "--" an argument is the sprite file, whatever it looks like.
    } else if (arg == kav::cli::kEndOfOptions) {
      optionsEnded = true;
      continue;
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kDecodeHelp, stdout);
      return kExitDone;
    } else if (arg == "--verbose") {
      request.verbose = true;
      continue;
    } else if (const std::optional<std::string> valued = kav::cli::FlagGivenAValue(arg, {"--help", "--verbose"})) {
      return UsageError(*valued);
    } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      // An option with a value, as "--name value" or "--name=value".
      const std::string optionName = arg.substr(0, arg.find('='));
      if (optionName != "--image" && optionName != "--pigment" && optionName != "--format" && optionName != "--out") {
        return UsageError("unknown option " + optionName);
      }
      std::string name, value;
      if (!OptionValue(args, i, name, value)) return UsageError(name + " needs a value");
      if (name == "--image") {
        request.image = ParseInt32(value);
        if (!request.image) return UsageError("--image needs a whole number, not \"" + value + "\"");
      } else if (name == "--pigment") {
        std::string why;
        std::optional<kav::PigmentSlot> slot = kav::cli::ParsePigment(value, ',', why);
        if (!slot) return UsageError("bad pigment \"" + value + "\": " + why);
        if (request.pigments.size() == static_cast<size_t>(kav::kPigmentSlots)) {
          return UsageError("more than " + std::to_string(kav::kPigmentSlots) + " pigments");
        }
        request.pigments.push_back(*slot);
      } else if (name == "--format") {
        if (value != "565" && value != "555") return UsageError("--format is 565 or 555, not \"" + value + "\"");
        request.format565 = value == "565";
      } else {
        request.out = value;
      }
      continue;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option " + arg);
    }
    if (spriteGiven) return UsageError("more than one sprite file: \"" + arg + "\"");
    request.sprite = arg;
    spriteGiven = true;
  }
  if (!spriteGiven || request.sprite.empty()) return UsageError("no sprite file given");
  if (!request.image) return UsageError("--image is required");
  if (request.out.empty()) return UsageError("--out is required");
  const std::string extension = LowerExtension(request.out);
  const char* format = extension == ".bmp" ? "BMP" : extension == ".png" ? "PNG" : nullptr;
  if (format == nullptr) return UsageError("--out must name a .bmp or .png file");

  std::error_code error;
  const std::optional<std::filesystem::path> found = kav::ResolvePath(kav::PathFromUtf8(request.sprite));
  if (!found) return Fail(kExitFailed, "decode: sprite file not found: " + request.sprite);
  if (!std::filesystem::is_regular_file(*found, error)) {
    return Fail(kExitFailed, "decode: the sprite file " + request.sprite + " is not a file");
  }

  StderrLog log(request.verbose ? 4 : 2);
  kav::SpriteHeader header;
  kav::SpriteIndex index;
  HeldLog readLog;
  kav::ReadImage(request.sprite, header, index, readLog);
  const int32_t image = *request.image;
  if (image < 0 || static_cast<size_t>(image) >= index.size()) {
    // A file the reader gave up on holds no images: its error is the reason, not the number.
    if (!readLog.FirstError().empty()) {
      return Fail(kExitFailed, "decode: the sprite file " + request.sprite + " could not be read: " +
                                   readLog.FirstError());
    }
    readLog.PassOn(log);
    return Fail(kExitFailed, "decode: image " + std::to_string(image) + " out of range: " + request.sprite +
                                 " holds " + std::to_string(index.size()) + " images");
  }
  const kav::SpriteIndexEntry& entry = index[static_cast<size_t>(image)];
  // An image the reader gave up on (a damaged index, an image beyond the picture limit) is
  // reported by the reader's own error, in one line.
  if ((entry.Width <= 0 || entry.Height <= 0) && !readLog.FirstError().empty()) {
    return Fail(kExitFailed, "decode: image " + std::to_string(image) + " of " + request.sprite +
                                 " could not be read: " + readLog.FirstError());
  }
  readLog.PassOn(log);
  if (entry.Width <= 0 || entry.Height <= 0) {
    return Fail(kExitFailed, "decode: image " + std::to_string(image) + " has no pixels (" +
                                 std::to_string(entry.Width) + "x" + std::to_string(entry.Height) + ")");
  }
  if (request.format565) header.Flags = (header.Flags & ~1u) | (*request.format565 ? 1u : 0u);

  kav::PartSettings settings;
  std::copy(request.pigments.begin(), request.pigments.end(), settings.Pigments.begin());
  kav::Canvas canvas;
  if (const std::optional<kav::ErrorCode> refused = canvas.Resize(entry.Width, entry.Height)) {
    return Fail(kExitFailed, kav::ErrorMessage("decode", *refused, false) + ": no canvas of " +
                                 std::to_string(entry.Width) + "x" + std::to_string(entry.Height) + " pixels");
  }
  canvas.Erase();
  kav::ShowImageFromDisk(request.sprite, header, entry, canvas, 0, 0, settings, log);
  std::error_code writeError;
  const std::optional<std::filesystem::path> written = kav::cli::WrittenFile(kav::PathFromUtf8(request.out), writeError);
  if (!written || !canvas.SaveImage(kav::Utf8FromPath(*written), format, writeError)) {
    return Fail(kExitFailed, "decode: " + kav::cli::CannotWrite(request.out, writeError));
  }
  return log.errors > 0 ? kExitFailed : kExitDone;
}

// The folder of the shipped tool files: this program's own folder, where the build puts them, or
// share/kavelstrum beside its bin folder when it is installed.
std::filesystem::path ProgramFolder(const std::string& argv0) {
  const std::filesystem::path self = kav::ThisProgramFile(argv0);
  return kav::InstalledShareFolder(self.parent_path()).value_or(self.parent_path());
}

int Run(std::vector<std::string> args, const std::string& argv0) {
  if (args.empty()) {
    std::fputs(kMainHelp, stderr);
    return kExitUsage;
  }
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "-h" || command == "--help") {
    std::fputs(kMainHelp, stdout);
    return kExitDone;
  }
  if (command == "-v" || command == "--version") {
    std::printf("kavelstrum-cli %s\n", kav::VersionText().c_str());
    return kExitDone;
  }
  if (const std::optional<std::string> valued = kav::cli::FlagGivenAValue(command, {"--help", "--version"})) {
    return Fail(kExitUsage, *valued + " (see kavelstrum-cli --help)");
  }
  if (command == "decode") return Decode(args);
  if (command == "compose") return kav::cli::Compose(args, ProgramFolder(argv0));
  if (command == "sprites") return kav::cli::Sprites(args);
  if (command == "genome") return kav::cli::GenomeSummary(args);
  return Fail(kExitUsage, "unknown command \"" + command + "\" (see kavelstrum-cli --help)");
}

}  // namespace

int main(int argc, char** argv) {
  kav::PrintUtf8ToTheConsole();
  std::vector<std::string> args = kav::CommandLineArguments(argc, argv);
  const std::string argv0 = args.empty() ? std::string("kavelstrum-cli") : args.front();
  if (!args.empty()) args.erase(args.begin());
  return kav::cli::FinishStandardOutput(Run(args, argv0));
}
