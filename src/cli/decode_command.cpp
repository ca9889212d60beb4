/*
 * Turns the arguments into a DecodeOptions, checks that the required ones are there, then draws
 * one image of a sprite file and saves it. The callbacks of the command line write straight into
 * the options, so parsing leaves nothing to copy over. The run reads the file's header and index
 * first, picks one index entry, and only then makes a canvas of that entry's size, draws on it and
 * writes the picture. What the reader logs is held back until it is known whether one error line
 * says enough. The drawing needs the arguments to have been parsed and checked first, since it
 * relies on the image number being set and the pigment count being in range.
 */
#include "cli/decode_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/shared_options.h"
#include "core/errors.h"
#include "core/file_lookup.h"
#include "core/path_text.h"
#include "output/canvas.h"
#include "render/c16_reader.h"
#include "render/sprite_decoder.h"

namespace kav::cli {

namespace {

// The command line of "decode", each option declared with what its value sets in `options`.
struct DecodeLine {
  // The callbacks keep a reference to `options`, so it must outlive this object. The help and the
  // parser both build this same declaration, which keeps the two in step.
  explicit DecodeLine(DecodeOptions& options)
      : line("Usage: kavelstrum-cli decode SPRITE --image N [--pigment CODE:P1,...,P12]... [--format 565|555]\n"
             "                             --out FILE",
             "Draws image N of the sprite file SPRITE (the game's C16 format; the name is found without regard to "
             "case) on a black canvas of the image's size and writes the canvas to FILE.") {
    line.Argument("SPRITE", "more than one sprite file", [&options](const std::string& value, std::string&) {
      options.sprite = value;
      return true;
    });
    line.Valued("--image", "N", "the image's number in the file, counted from 0 (required)",
                [&options](const std::string& value, std::string& error) {
                  // A negative number passes here, since it is a whole number; RunDecode refuses
                  // it as out of range once it knows how many images there are.
                  options.image = ParseInt32(value);
                  if (!options.image) error = "--image needs a whole number, not \"" + value + "\"";
                  return options.image.has_value();
                });
    line.Valued("--pigment", "CODE:P1,...,P12",
                "a pigment effect run over every pixel; give the option once per effect, in the order the effects "
                "apply (at most " + std::to_string(kPigmentSlots) + "). CODE is the effect's code or name: " +
                    EffectList() +
                    " (red, green, blue, rotation, swap: the game's own tint). P1 to P12 are whole numbers "
                    "separated by commas; parameters left out at the end are 0. Example: --pigment Tint:228,128,128",
                [&options](const std::string& value, std::string& error) {
                  std::string why;
                  const std::optional<PigmentSlot> slot = ParsePigment(value, ',', why);
                  if (!slot) {
                    error = "bad pigment \"" + value + "\": " + why;
                    return false;
                  }
                  // Checked before the push, so the list holds at most kPigmentSlots entries.
                  // RunDecode copies it into a settings array without checking again.
                  if (options.pigments.size() == static_cast<size_t>(kPigmentSlots)) {
                    error = "more than " + std::to_string(kPigmentSlots) + " pigments";
                    return false;
                  }
                  options.pigments.push_back(*slot);
                  return true;
                });
    line.Valued("--format", "565|555", "read the pixels as 5-6-5 or 5-5-5, whatever the file's format flag says",
                [&options](const std::string& value, std::string& error) {
                  if (value != "565" && value != "555") {
                    error = "--format is 565 or 555, not \"" + value + "\"";
                    return false;
                  }
                  // The option has three states: true for 565, false for 555, and empty when not
                  // given, which leaves the file's own flag in force.
                  options.format565 = value == "565";
                  return true;
                });
    line.Valued("--out", "FILE",
                "the picture to write: a Windows bitmap when FILE ends in .bmp, a PNG when it ends in .png (required)",
                [&options](const std::string& value, std::string&) {
                  options.out = value;
                  return true;
                });
    line.Flag("--verbose", "also show the detailed log messages", [&options] { options.verbose = true; });
    line.HelpOption();
    line.Notes(
        "When FILE is a symbolic link, the file it points to is written. The log messages of reading and drawing "
        "go to standard error.\n"
        "\n"
        "Exit status: 0 done (also when the file's terminator is wrong: that is a warning only); 1 the sprite file "
        "is missing, unreadable or damaged (what could be drawn is still written), the image does not exist or is "
        "larger than any picture the program makes (32767 pixels a side, 256 MiB of pixels), or FILE could not be "
        "written; 2 the command line is wrong.");
  }
  CommandLine line;
};

}  // namespace

std::string DecodeHelp() {
  // Only gives the callbacks something to bind to; its values are not looked at.
  DecodeOptions unused;
  return DecodeLine(unused).line.Help();
}

bool ParseDecodeArgs(const std::vector<std::string>& args, DecodeOptions& options, std::string& error) {
  DecodeLine decode(options);
  const CommandLine::Outcome outcome = decode.line.Read(args, error);
  // Help counts as success before the required arguments are checked, so "decode --help" alone is
  // accepted. The options may then be incomplete, and the caller has to look at `help` first.
  if (outcome == CommandLine::Outcome::Help) {
    options.help = true;
    return true;
  }
  if (outcome == CommandLine::Outcome::Wrong) return false;
  // The first thing missing is the one reported, in the order sprite, image, output, so `error`
  // stays a single line.
  if (options.sprite.empty()) {
    error = "no sprite file given";
  } else if (!options.image) {
    error = "--image is required";
  } else if (options.out.empty()) {
    error = "--out is required";
  } else if (const std::string extension = LowerExtension(options.out); extension != ".bmp" && extension != ".png") {
    error = "--out must name a .bmp or .png file";
  } else {
    return true;
  }
  return false;
}

int RunDecode(const DecodeOptions& options) {
  // ParseDecodeArgs lets only .bmp and .png through, so whatever is not .png here is .bmp.
  const char* format = LowerExtension(options.out) == ".png" ? "PNG" : "BMP";
  std::error_code error;
  const std::optional<std::filesystem::path> found = ResolvePath(PathFromUtf8(options.sprite));
  if (!found) return Fail(kExitFailed, "decode: sprite file not found: " + options.sprite);
  if (!std::filesystem::is_regular_file(*found, error)) {
    return Fail(kExitFailed, "decode: the sprite file " + options.sprite + " is not a file");
  }

  StderrLog log(options.verbose ? 4 : 2);
  SpriteHeader header;
  SpriteIndex index;
  // Holds the reader's messages back: a failure that ends the command is told once, with the first
  // error in its line, instead of also appearing in the log.
  HeldLog readLog;
  ReadImage(options.sprite, header, index, readLog);
  // Needs the image number to be set, which ParseDecodeArgs ensures for every outcome but help.
  const int32_t image = *options.image;
  // Numbers count from 0: with 3 images in the index, 0 to 2 are accepted, and 3 or -1 are
  // refused.
  if (image < 0 || static_cast<size_t>(image) >= index.size()) {
    // A file the reader gave up on holds no images: its error is the reason, not the number.
    if (!readLog.FirstError().empty()) {
      return Fail(kExitFailed, "decode: the sprite file " + options.sprite + " could not be read: " +
                                   readLog.FirstError());
    }
    readLog.PassOn(log);
    return Fail(kExitFailed, "decode: image " + std::to_string(image) + " out of range: " + options.sprite +
                                 " holds " + std::to_string(index.size()) + " images");
  }
  const SpriteIndexEntry& entry = index[static_cast<size_t>(image)];
  // An image the reader gave up on (a damaged index, an image beyond the picture limit) is
  // reported by the reader's own error, in one line.
  if ((entry.Width <= 0 || entry.Height <= 0) && !readLog.FirstError().empty()) {
    return Fail(kExitFailed, "decode: image " + std::to_string(image) + " of " + options.sprite +
                                 " could not be read: " + readLog.FirstError());
  }
  // From here on the file is usable, so the held messages are shown, before any that the drawing
  // adds.
  readLog.PassOn(log);
  // Reached when the reader reported no error but the entry still has no area, such as 0x0.
  if (entry.Width <= 0 || entry.Height <= 0) {
    return Fail(kExitFailed, "decode: image " + std::to_string(image) + " has no pixels (" +
                                 std::to_string(entry.Width) + "x" + std::to_string(entry.Height) + ")");
  }
  // Bit 0 of the flags says 5-6-5 when set and 5-5-5 when clear; the other bits are kept. Flags of
  // 3 with --format 555 become 2, and flags of 2 with --format 565 become 3. This has to come
  // before the drawing, which is given this header.
  if (options.format565) header.Flags = (header.Flags & ~1u) | (*options.format565 ? 1u : 0u);

  PartSettings settings;
  // The pigments fill the first slots in the order given, and the slots after them keep their
  // defaults. The list must not be longer than the array.
  std::copy(options.pigments.begin(), options.pigments.end(), settings.Pigments.begin());
  Canvas canvas;
  if (const std::optional<ErrorCode> refused = canvas.Resize(entry.Width, entry.Height)) {
    return Fail(kExitFailed, ErrorMessage("decode", *refused, false) + ": no canvas of " +
                                 std::to_string(entry.Width) + "x" + std::to_string(entry.Height) + " pixels");
  }
  canvas.Erase();
  ShowImageFromDisk(options.sprite, header, entry, canvas, 0, 0, settings, log);
  std::error_code writeError;
  // Finds the file that is really written when the output is a symbolic link. Messages still name
  // the path as the user typed it.
  const std::optional<std::filesystem::path> written = WrittenFile(PathFromUtf8(options.out), writeError);
  if (!written || !canvas.SaveImage(Utf8FromPath(*written), format, writeError)) {
    return Fail(kExitFailed, "decode: " + CannotWrite(options.out, writeError));
  }
  // Errors logged on the way, as for a damaged image, make the status 1 even though the picture
  // has been written.
  return log.errors > 0 ? kExitFailed : kExitDone;
}

int Decode(const std::vector<std::string>& args) {
  DecodeOptions options;
  std::string error;
  if (!ParseDecodeArgs(args, options, error)) {
    return Fail(kExitUsage, "decode: " + error + " (see kavelstrum-cli decode --help)");
  }
  // Must come before RunDecode: with --help the image number may be empty, and RunDecode reads it
  // without asking.
  if (options.help) {
    std::fputs(DecodeHelp().c_str(), stdout);
    return kExitDone;
  }
  return RunDecode(options);
}

}  // namespace kav::cli
