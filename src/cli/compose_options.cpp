#include "cli/compose_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <span>

#include "cli/cli_support.h"
#include "cli/part_options.h"
#include "core/numbers.h"
#include "core/picture_limits.h"

namespace kav::cli {

const char* const kComposeHelp =
    "Usage: kavelstrum-cli compose --game DIR [--data DIR] --out FILE [options]\n"
    "\n"
    "Composes a creature from the sprite and attachment files of the game folder DIR, as the\n"
    "window program's \"Make\" does, and writes the picture to FILE.\n"
    "\n"
    "Files:\n"
    "  --game DIR          the game folder, with its \"Images\" and \"Body Data\" folders (required)\n"
    "  --data DIR          the folder of the tool files (ZOrder.txt, the drawing order); by default\n"
    "                      the folder of this program (installed: share/kavelstrum beside its bin\n"
    "                      folder). Nothing is written there or in the game folder.\n"
    "  --out FILE          the picture to write: a Windows bitmap when FILE ends in .bmp, a PNG when\n"
    "                      it ends in .png (required unless --save-creature is given; not the same\n"
    "                      file as --save-creature)\n"
    "  --transparent       with a .png picture: transparent wherever nothing was drawn (a\n"
    "                      --background picture stays)\n"
    "  --creature FILE     start from the creature in FILE (a .kavcreature file the window saved);\n"
    "                      the options after it change it\n"
    "  --save-creature FILE\n"
    "                      write the creature the options describe to FILE (with or without --out)\n"
    KAV_CLI_GENOME_OPTIONS_HELP
    "\n"
    "The whole creature:\n"
    "  --age A             0..6 or Baby, Child, Adolescent, Youth, Adult, Old, Senile (default Adult)\n"
    "  --face F            0..5 or Normal, Happy, Sad, Angry, Scared, Tired (default Normal)\n"
    "  --hair H            0..2 or Clean, Dirty, \"Very dirty\" (default Clean)\n"
    "  --eyes-closed       the eyes closed\n"
    "  --pregnancy X       the pregnancy, a number 0..3; 16 images per whole stage (default 0)\n"
    "  --offset X,Y        the global offset in pixels: where the creature starts on the picture\n"
    "                      (each -32767..32767)\n"
    "  --size auto|custom:WxH|background\n"
    "                      the picture's size: the creature's extent plus the global offset\n"
    "                      (auto, the default), W x H pixels, or the background picture's size\n"
    "  --background FILE   a picture (BMP, RLE, ICO, GIF, JPEG, PNG, WMF) under the creature\n"
    "  --no-cache          draw every part straight from its sprite file instead of through the\n"
    "                      image cache (the picture is the same)\n"
    "  --verbose           show every log message; by default only the errors and the lines about\n"
    "                      missing sprite and attachment files are shown\n"
    "\n"
    "The parts:\n"
    KAV_CLI_PART_OPTIONS_HELP
    "\n"
    "Options take their value as the next argument or after '=' (--age=Child); '--' ends the\n"
    "options. When FILE of --out or --save-creature is a symbolic link, the file it points to is\n"
    "written.\n"
    "Example: kavelstrum-cli compose --game ~/c3 --out norn.png --age Child\n"
    "         --part all:breed=B4,pose=1 --part Head:pigment=Tint:200/128/128\n"
    "\n"
    "Exit status: 0 done (also when some sprite or attachment files were missing: they are logged\n"
    "and the picture is still written); 1 a folder or file could not be read or written, an\n"
    "attachment file is damaged (it is named; the picture is still written), a breed is not\n"
    "installed or has no attachment files for the age (they are named), there was nothing to draw,\n"
    "the picture would be larger than any the program makes (32767 pixels a side, 256 MiB of\n"
    "pixels), or drawing logged an error (what could be drawn is still written); 2 the command line\n"
    "is wrong. A sprite file's wrong terminator is a warning only.\n";

namespace {

// Three whole stages of 16 images each follow the Body's own.
constexpr double kMaxPregnancy = 3;

// "X,Y": two decimal numbers, neither farther from 0 than the longest side of a picture (an
// offset beyond it leaves no picture to make).
bool ParseOffset(std::string_view text, double& x, double& y) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  const std::optional<double> first = ParseDecimal(text.substr(0, comma));
  const std::optional<double> second = ParseDecimal(text.substr(comma + 1));
  if (!first || !second) return false;
  const double most = static_cast<double>(kMaxPictureSide);
  if (std::abs(*first) > most || std::abs(*second) > most) return false;
  x = *first;
  y = *second;
  return true;
}

// "auto", "background" or "custom:WxH" with W and H from 1.
bool ParseSize(std::string_view text, ComposeOptions& options) {
  if (SameLetters(text, "auto")) {
    options.sizeMode = SizeMode::Automatic;
    return true;
  }
  if (SameLetters(text, "background")) {
    options.sizeMode = SizeMode::Background;
    return true;
  }
  constexpr std::string_view kCustom = "custom:";
  if (text.size() <= kCustom.size() || !SameLetters(text.substr(0, kCustom.size()), kCustom)) return false;
  const std::string_view size = text.substr(kCustom.size());
  const size_t x = size.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  const std::optional<int32_t> width = ParseInt32(size.substr(0, x));
  const std::optional<int32_t> height = ParseInt32(size.substr(x + 1));
  if (!width || !height || *width < 1 || *height < 1) return false;
  options.sizeMode = SizeMode::Custom;
  options.customWidth = *width;
  options.customHeight = *height;
  return true;
}

}  // namespace

bool ReadComposeArgs(const std::vector<std::string>& args, ComposeOptions& options, std::string& error) {
  const BodyPartTable& bodyParts = CatalogueParts();

  static const std::vector<std::string> kValued = {"--game",   "--data", "--out",        "--age",
                                                   "--face",   "--hair", "--pregnancy",  "--offset",
                                                   "--size",   "--background", "--part", "--creature",
                                                   "--save-creature", "--genome", "--sex", "--variant"};
  static const std::vector<std::string> kFlags = {"--help", "--eyes-closed", "--transparent", "--no-cache",
                                                  "--verbose"};
  bool gameGiven = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const OptionCheck check = CheckOptionsOnly(arg, kFlags, optionsEnded, error);
    if (check == OptionCheck::Wrong) return false;
    if (check == OptionCheck::Skip) continue;
    if (arg == "-h" || arg == "--help") {
      options.help = true;
      return true;
    }
    if (arg == "--eyes-closed") {
      options.globals.EyesClosed = true;
      options.globalTexts.EyesClosed = true;
      continue;
    }
    if (arg == "--transparent") {
      options.transparent = true;
      continue;
    }
    if (arg == "--no-cache") {
      options.useCache = false;
      continue;
    }
    if (arg == "--verbose") {
      options.verbose = true;
      continue;
    }
    std::string name, value;
    if (!ValuedOption(args, i, kValued, name, value, error)) return false;
    auto bad = [&](const std::string& expected) {
      error = name + " \"" + value + "\": " + expected;
      return false;
    };
    if (name == "--game") {
      if (value.empty()) return bad("the game folder is required");
      options.game = value;
      gameGiven = true;
    } else if (name == "--data") {
      if (value.empty()) return bad("a folder is needed");
      options.data = value;
    } else if (name == "--out") {
      options.out = value;
    } else if (name == "--age") {
      const std::optional<int32_t> age = ChoiceOf(value, AgeNames);
      if (!age) return bad("the age is one of " + ChoiceList(AgeNames));
      options.globals.Age = *age;
      options.globalTexts.Age = *age;
    } else if (name == "--face") {
      const std::optional<int32_t> face = ChoiceOf(value, FaceNames);
      if (!face) return bad("the face is one of " + ChoiceList(FaceNames));
      options.globals.Face = *face;
      options.globalTexts.Face = *face;
    } else if (name == "--hair") {
      const std::optional<int32_t> hair = ChoiceOf(value, HairNames);
      if (!hair) return bad("the hair is one of " + ChoiceList(HairNames));
      options.globals.Hair = *hair;
      options.globalTexts.Hair = *hair;
    } else if (name == "--pregnancy") {
      const std::optional<double> pregnancy = ParseDecimal(value);
      if (!pregnancy || *pregnancy < 0 || *pregnancy > kMaxPregnancy) {
        return bad("the pregnancy is a number 0..3, as 1 or 0.5");
      }
      options.globals.Pregnancy = *pregnancy;
      options.globalTexts.Pregnancy = value;
    } else if (name == "--offset") {
      if (!ParseOffset(value, options.globals.GlobalXOffset, options.globals.GlobalYOffset)) {
        return bad("the offset is X,Y in pixels, as 10,5, each from -" + std::to_string(kMaxPictureSide) + " to " +
                   std::to_string(kMaxPictureSide));
      }
      const size_t comma = value.find(',');
      options.globalTexts.GlobalXOffset = value.substr(0, comma);
      options.globalTexts.GlobalYOffset = value.substr(comma + 1);
    } else if (name == "--size") {
      if (!ParseSize(value, options)) return bad("the size is auto, background or custom:WxH (W, H from 1)");
    } else if (name == "--background") {
      if (value.empty()) return bad("a picture file is needed");
      options.background = value;
    } else if (name == "--genome" || name == "--sex" || name == "--variant") {
      if (!TakeGenomeOption(name, value, options.parts, options.genome, error, options.fileFailed)) return false;
    } else if (name == "--creature") {
      if (value.empty()) return bad("a creature file is needed");
      if (!ReadCreatureOption(value, bodyParts, options.parts, options.globalTexts, error)) {
        options.fileFailed = true;
        return false;
      }
      NoteAfterGenome(name, value, options.genome);
      const CreatureGlobals& g = options.globalTexts;
      options.globals = GlobalSettings{g.Age,
                                       g.Face,
                                       g.Hair,
                                       g.EyesClosed,
                                       LeadingNumber(g.Pregnancy),
                                       LeadingNumber(g.GlobalXOffset),
                                       LeadingNumber(g.GlobalYOffset)};
    } else if (name == "--save-creature") {
      if (value.empty()) return bad("a creature file is needed");
      options.saveCreature = value;
    } else if (!ParsePartOption(value, bodyParts, options.parts, error)) {
      return false;
    } else {
      NoteAfterGenome(name, value, options.genome);
    }
  }
  if (!CheckGenomeOptions(options.genome, options.game, error)) return false;
  if (options.out.empty() && !options.saveCreature) {
    error = "--out is required (or --save-creature alone, to write only the creature file)";
    return false;
  }
  if (!options.out.empty() && !gameGiven) {
    error = "--game is required";
    return false;
  }
  const std::string extension = options.out.empty() ? std::string(".png") : LowerExtension(options.out);
  if (extension != ".bmp" && extension != ".png") {
    error = "--out must name a .bmp or .png file";
    return false;
  }
  if (options.transparent && (options.out.empty() || extension != ".png")) {
    error = "--transparent needs a .png picture (--out FILE.png)";
    return false;
  }
  if (options.sizeMode == SizeMode::Background && !options.background) {
    error = "--size background needs --background FILE";
    return false;
  }
  return true;
}

bool FinishComposeArgs(ComposeOptions& options, std::string& error) {
  if (!PutGenomeOption(options.genome, options.globals.Age, options.game, options.parts, error)) return false;
  SignAllPigmentLists(options.parts);
  return true;
}

bool ParseComposeArgs(const std::vector<std::string>& args, ComposeOptions& options, std::string& error) {
  return ReadComposeArgs(args, options, error) && FinishComposeArgs(options, error);
}

}  // namespace kav::cli
