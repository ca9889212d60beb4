#include "cli/compose_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

#include "cli/cli_support.h"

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
    "                      the folder of this program. Nothing is written there or in the game folder.\n"
    "  --out FILE          the picture to write: a Windows bitmap when FILE ends in .bmp, a PNG when\n"
    "                      it ends in .png (required)\n"
    "\n"
    "The whole creature:\n"
    "  --age A             0..6 or Baby, Child, Adolescent, Youth, Adult, Old, Senile (default Adult)\n"
    "  --face F            0..5 or Normal, Happy, Sad, Angry, Scared, Tired (default Normal)\n"
    "  --hair H            0..2 or Clean, Dirty, \"Very dirty\" (default Clean)\n"
    "  --eyes-closed       the eyes closed\n"
    "  --pregnancy X       the pregnancy, a number; 16 images per whole stage, 0..3 (default 0)\n"
    "  --offset X,Y        the global offset in pixels: where the creature starts on the picture\n"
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
    "  --part SPEC:KEY=VALUE[,KEY=VALUE...]\n"
    "                      settings of the parts that SPEC names: \"all\", a part's index 0..16 or its\n"
    "                      name (Body, Head, Left thigh, Right thigh, Left humerus, Right humerus,\n"
    "                      Tail root, Left shin, Right shin, Left radius, Right radius, Left foot,\n"
    "                      Right foot, Tail tip, Left ear, Right ear, Hair), without regard to case,\n"
    "                      with '-' for a blank (left-thigh). Keys:\n"
    "      breed=B4        the breed key: letter A..Z and digit 0..7 (0..3 male, 4..7 female Norn,\n"
    "                      Grendel, Ettin, Geat); the breed must be installed in the game folder\n"
    "      pose=N          the pose, a whole number from 0 (the Body's pose also picks the view)\n"
    "      visible=0|1     whether the part is drawn\n"
    "      x=N, y=N        the part's own offset in pixels\n"
    "      pigment=CODE:P1/P2/.../P12\n"
    "                      appends a pigment effect to the part's list (at most 32, applied in\n"
    "                      order). CODE is the effect's code or name: 200 Tint, 100 Rotation,\n"
    "                      101 Swap, 201 Range, 202 Invert, 203 Mask, 204 Mask (Exclude);\n"
    "                      parameters left out at the end are 0.\n"
    "      pigment=none    empties the part's pigment list\n"
    "                      Options apply in order: --part all:breed=A0 --part Head:breed=B0 gives\n"
    "                      every part breed A0 but the Head B0.\n"
    "  Every part starts with breed A0, pose 0, no offset, visible and no pigments.\n"
    "\n"
    "Options take their value as the next argument or after '=' (--age=Child).\n"
    "Example: kavelstrum-cli compose --game ~/c3 --out norn.png --age Child\n"
    "         --part all:breed=B4,pose=1 --part Head:pigment=Tint:200/128/128\n"
    "\n"
    "Exit status: 0 done (also when some sprite or attachment files were missing: they are logged\n"
    "and the picture is still written); 1 a folder or file could not be read or written, a breed is\n"
    "not installed, there was nothing to draw, or drawing logged an error (what could be drawn is\n"
    "still written); 2 the command line is wrong.\n";

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// A setting given by its number 0..names-1 or by one of the names (without regard to case, '-'
// for a blank).
template <size_t N>
std::optional<int32_t> ChoiceOf(std::string_view text, const std::array<std::string_view, N>& names) {
  if (std::optional<int32_t> number = ParseInt32(text)) {
    if (*number >= 0 && *number < static_cast<int32_t>(N)) return *number;
    return std::nullopt;
  }
  std::string spaced(text);
  std::replace(spaced.begin(), spaced.end(), '-', ' ');
  for (size_t i = 0; i < N; ++i) {
    if (SameLetters(spaced, names[i])) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

template <size_t N>
std::string ChoiceList(const std::array<std::string_view, N>& names) {
  std::string list = "0.." + std::to_string(N - 1);
  for (std::string_view name : names) list += ", " + std::string(name);
  return list;
}

// "B4": a letter and a species-gender digit 0..7. The letter is upper-cased.
bool ParseBreedKey(std::string_view text, std::string& letter, int32_t& digit) {
  if (text.size() != 2) return false;
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (upper < 'A' || upper > 'Z' || text[1] < '0' || text[1] > '7') return false;
  letter = std::string(1, upper);
  digit = text[1] - '0';
  return true;
}

// Applies "KEY=VALUE[,KEY=VALUE...]" to the parts `first`..`last`.
bool ApplyPartSettings(std::string_view settings, int first, int last, PartSettingsTableType& parts,
                       std::string& error) {
  if (settings.empty()) {
    error = "no KEY=VALUE after the part";
    return false;
  }
  while (true) {
    const size_t comma = settings.find(',');
    const std::string_view item = settings.substr(0, comma);
    const size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
      error = "\"" + std::string(item) + "\" is not KEY=VALUE";
      return false;
    }
    const std::string key = Lower(item.substr(0, equals));
    const std::string_view value = item.substr(equals + 1);
    auto bad = [&](const std::string& expected) {
      error = key + "=" + std::string(value) + ": " + expected;
      return false;
    };
    if (key == "breed") {
      std::string letter;
      int32_t digit = 0;
      if (!ParseBreedKey(value, letter, digit)) return bad("a breed key is a letter A..Z and a digit 0..7, as B4");
      for (int part = first; part <= last; ++part) {
        parts[part].Breed = letter;
        parts[part].SpeciesGender = digit;
      }
    } else if (key == "pose") {
      const std::optional<int32_t> pose = ParseInt32(value);
      if (!pose || *pose < 0) return bad("the pose is a whole number from 0");
      for (int part = first; part <= last; ++part) parts[part].Pose = *pose;
    } else if (key == "visible") {
      if (value != "0" && value != "1") return bad("visible is 0 or 1");
      for (int part = first; part <= last; ++part) parts[part].Visible = value == "1";
    } else if (key == "x" || key == "y") {
      const std::optional<int32_t> offset = ParseInt32(value);
      if (!offset) return bad("the offset is a whole number of pixels");
      for (int part = first; part <= last; ++part) (key == "x" ? parts[part].XOffset : parts[part].YOffset) = *offset;
    } else if (key == "pigment") {
      if (SameLetters(value, "none")) {
        for (int part = first; part <= last; ++part) parts[part].Pigments = PigmentList{};
      } else {
        std::string why;
        const std::optional<PigmentSlot> slot = ParsePigment(value, '/', why);
        if (!slot) return bad(why);
        for (int part = first; part <= last; ++part) {
          const int count = PigmentCount(parts[part].Pigments);
          if (count == kPigmentSlots) return bad("more than " + std::to_string(kPigmentSlots) + " pigments on a part");
          parts[part].Pigments[count] = *slot;
        }
      }
    } else {
      error = "unknown part setting \"" + key + "\" (breed, pose, visible, x, y, pigment)";
      return false;
    }
    if (comma == std::string_view::npos) return true;
    settings.remove_prefix(comma + 1);
  }
}

bool ParsePartOption(std::string_view text, const BodyPartTable& bodyParts, PartSettingsTableType& parts,
                     std::string& error) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    error = "--part \"" + std::string(text) + "\": expected SPEC:KEY=VALUE[,KEY=VALUE...]";
    return false;
  }
  const std::string_view spec = text.substr(0, colon);
  const std::optional<int> part = PartOfSpec(spec, bodyParts);
  if (!part) {
    error = "--part: no part is called \"" + std::string(spec) + "\" (all, 0..16 or a part's name)";
    return false;
  }
  const int first = *part < 0 ? 0 : *part;
  const int last = *part < 0 ? CataloguePartCount(bodyParts) - 1 : *part;
  std::string why;
  if (!ApplyPartSettings(text.substr(colon + 1), first, last, parts, why)) {
    error = "--part " + std::string(spec) + ": " + why;
    return false;
  }
  return true;
}

// "X,Y": two decimal numbers.
bool ParseOffset(std::string_view text, double& x, double& y) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  const std::optional<double> first = ParseDecimal(text.substr(0, comma));
  const std::optional<double> second = ParseDecimal(text.substr(comma + 1));
  if (!first || !second) return false;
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

std::optional<int> PartOfSpec(std::string_view spec, const BodyPartTable& bodyParts) {
  if (SameLetters(spec, "all")) return -1;
  const int count = CataloguePartCount(bodyParts);
  if (std::optional<int32_t> index = ParseInt32(spec)) {
    if (*index >= 0 && *index < count) return *index;
    return std::nullopt;
  }
  std::string spaced(spec);
  std::replace(spaced.begin(), spaced.end(), '-', ' ');
  std::replace(spaced.begin(), spaced.end(), '_', ' ');
  for (int i = 0; i < count; ++i) {
    if (SameLetters(spaced, bodyParts[i].Name)) return i;
  }
  return std::nullopt;
}

bool ParseComposeArgs(const std::vector<std::string>& args, ComposeOptions& options, std::string& error) {
  BodyPartTable bodyParts;
  SpeciesNameTable speciesNames;
  IsMaleTable isMale;
  ZOrderTableType zOrder;
  InitCatalogue(bodyParts, speciesNames, isMale, zOrder);

  static const std::vector<std::string> kValued = {"--game", "--data",   "--out",  "--age",        "--face", "--hair",
                                                   "--pregnancy", "--offset", "--size", "--background", "--part"};
  bool gameGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      options.help = true;
      return true;
    }
    if (arg == "--eyes-closed") {
      options.globals.EyesClosed = true;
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
    const std::string optionName = arg.substr(0, arg.find('='));
    if (arg.size() <= 2 || arg.compare(0, 2, "--") != 0 ||
        std::find(kValued.begin(), kValued.end(), optionName) == kValued.end()) {
      error = arg.size() > 1 && arg[0] == '-' ? "unknown option " + optionName
                                              : "unexpected argument \"" + arg + "\"";
      return false;
    }
    std::string name, value;
    if (!OptionValue(args, i, name, value)) {
      error = name + " needs a value";
      return false;
    }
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
    } else if (name == "--face") {
      const std::optional<int32_t> face = ChoiceOf(value, FaceNames);
      if (!face) return bad("the face is one of " + ChoiceList(FaceNames));
      options.globals.Face = *face;
    } else if (name == "--hair") {
      const std::optional<int32_t> hair = ChoiceOf(value, HairNames);
      if (!hair) return bad("the hair is one of " + ChoiceList(HairNames));
      options.globals.Hair = *hair;
    } else if (name == "--pregnancy") {
      const std::optional<double> pregnancy = ParseDecimal(value);
      if (!pregnancy) return bad("the pregnancy is a number, as 1 or 0.5");
      options.globals.Pregnancy = *pregnancy;
    } else if (name == "--offset") {
      if (!ParseOffset(value, options.globals.GlobalXOffset, options.globals.GlobalYOffset)) {
        return bad("the offset is X,Y in pixels, as 10,5");
      }
    } else if (name == "--size") {
      if (!ParseSize(value, options)) return bad("the size is auto, background or custom:WxH (W, H from 1)");
    } else if (name == "--background") {
      if (value.empty()) return bad("a picture file is needed");
      options.background = value;
    } else if (!ParsePartOption(value, bodyParts, options.parts, error)) {
      return false;
    }
  }
  if (!gameGiven) {
    error = "--game is required";
    return false;
  }
  if (options.out.empty()) {
    error = "--out is required";
    return false;
  }
  const std::string extension = LowerExtension(options.out);
  if (extension != ".bmp" && extension != ".png") {
    error = "--out must name a .bmp or .png file";
    return false;
  }
  if (options.sizeMode == SizeMode::Background && !options.background) {
    error = "--size background needs --background FILE";
    return false;
  }
  for (PartSettings& part : options.parts) part.Pigments[0].Signature = SignatureOfSlots(part.Pigments);
  return true;
}

}  // namespace kav::cli
