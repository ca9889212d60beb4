/*
 * Turns the arguments of "compose" into a ComposeOptions, and writes the help text from the same
 * declarations. DeclareComposeOptions binds each option to a small handler that stores its value
 * in the caller's ComposeOptions, using ParseOffset and ParseSize for the two compound values.
 * ReadComposeArgs runs those handlers and then checks the options against each other.
 * FinishComposeArgs must come after it, because it fills the parts from the genome and the pose,
 * which need the final age and game folder. Failures are returned as false, with the reason in the
 * error string.
 */
#include "cli/compose_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <span>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/part_options.h"
#include "cli/shared_options.h"
#include "core/numbers.h"
#include "core/picture_limits.h"

namespace kav::cli {

namespace {

// Three whole stages of 16 images each follow the Body's own.
constexpr double kMaxPregnancy = 3;

// "X,Y": two decimal numbers, neither farther from 0 than the longest side of a picture (an
// offset beyond it leaves no picture to make).
bool ParseOffset(std::string_view text, double& x, double& y) {
  // The first comma splits the text, so "10,5" gives "10" and "5"; a second comma would stay in
  // the right half for ParseDecimal to judge.
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  const std::optional<double> first = ParseDecimal(text.substr(0, comma));
  const std::optional<double> second = ParseDecimal(text.substr(comma + 1));
  if (!first || !second) return false;
  const double most = static_cast<double>(kMaxPictureSide);
  if (std::abs(*first) > most || std::abs(*second) > most) return false;
  // Written only once both halves have passed, so a refused value leaves the caller's offset as it
  // was.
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
  // Whether a background picture was given is not asked here, since --background may stand later
  // on the command line; ReadComposeArgs checks it after the last argument.
  if (SameLetters(text, "background")) {
    options.sizeMode = SizeMode::Background;
    return true;
  }
  constexpr std::string_view kCustom = "custom:";
  // The length test refuses a bare "custom:" with nothing behind it. For "custom:640x480" the rest
  // is "640x480".
  if (text.size() <= kCustom.size() || !SameLetters(text.substr(0, kCustom.size()), kCustom)) return false;
  const std::string_view size = text.substr(kCustom.size());
  // Either case of the letter separates the numbers. In "640x480" it is found at 3, giving 640 and
  // 480; "640x" leaves an empty height for ParseInt32.
  const size_t x = size.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  const std::optional<int32_t> width = ParseInt32(size.substr(0, x));
  const std::optional<int32_t> height = ParseInt32(size.substr(x + 1));
  if (!width || !height || *width < 1 || *height < 1) return false;
  // Mode, width and height change together, after every check, so a refused size cannot leave the
  // custom mode with only one of its numbers set.
  options.sizeMode = SizeMode::Custom;
  options.customWidth = *width;
  options.customHeight = *height;
  return true;
}

}  // namespace

// Every option of "compose", each with what its value sets in `options`.
void DeclareComposeOptions(CommandLine& line, ComposeOptions& options, bool animation) {
  // compose's own options refuse a value as "--name \"value\": what is expected".
  auto taking = [](const std::string& name, std::function<bool(const std::string&)> take, const std::string& expected) {
    // The handler runs after this call has returned, so it holds its own copies of the name and
    // the expectation and takes over the function, instead of referring to the parameters.
    return [name, take = std::move(take), expected](const std::string& value, std::string& error) {
      if (take(value)) return true;
      error = name + " \"" + value + "\": " + expected;
      return false;
    };
  };
  // Declares an option that takes one entry of a name table, by number or by name. The handler
  // keeps references to the table and to both settings, so these must outlive the command line;
  // the tables passed below and the caller's options do.
  auto choice = [&](const std::string& name, const std::string& valueName, const auto& names, int32_t& setting,
                    int32_t& text, const char* what) {
    line.Valued(name, valueName,
                "0.." + std::to_string(names.size() - 1) + " or " + NameList(names) + " (default " +
                    std::string(names[0]) + ")",
                taking(
                    name,
                    [&names, &setting, &text](const std::string& value) {
                      const std::optional<int32_t> chosen = ChoiceOf(value, names);
                      // The number used for drawing and the one saved in a creature file are set
                      // in one step; setting only one would make the saved creature differ from
                      // the picture. An unknown name changes neither.
                      if (chosen) setting = text = *chosen;
                      return chosen.has_value();
                    },
                    std::string("the ") + what + " is one of " + ChoiceList(names)));
  };

  line.Section("Files");
  DeclareGameOption(line, ", with its \"Images\" and \"Body Data\" folders (required)",
                    [&options](const std::string& game) { options.game = game; });
  DeclareDataOption(line, options.data);
  line.Valued("--out", "FILE",
              animation ? "the animation to write: an animated GIF when FILE ends in .gif, an animated WebP when it "
                          "ends in .webp, a sprite sheet (the frames in a row) when it ends in .png (required)"
                        : "the picture to write: a Windows bitmap when FILE ends in .bmp, a PNG when it ends in .png "
                          "(required unless --save-creature is given; not the same file as --save-creature)",
              [&options](const std::string& value, std::string&) {
                // An empty name is accepted here and counts as no --out at all in the checks of
                // ReadComposeArgs.
                options.out = value;
                return true;
              });
  line.Flag("--transparent",
            animation ? "transparent wherever nothing was drawn (black otherwise)"
                      : "with a .png picture: transparent wherever nothing was drawn (a --background picture stays)",
            [&options] { options.transparent = true; });
  DeclareCreatureOption(line, "its parts and its global settings", options.parts, options.genome, options.fileFailed,
                        [&options](const CreatureGlobals& g) {
                          // The creature's settings are kept twice: as they came, for
                          // --save-creature, and as numbers, for drawing. The initialiser goes by
                          // position, so its order has to follow the fields of GlobalSettings.
                          options.globalTexts = g;
                          options.globals = GlobalSettings{g.Age,
                                                           g.Face,
                                                           g.Hair,
                                                           g.EyesClosed,
                                                           LeadingNumber(g.Pregnancy),
                                                           LeadingNumber(g.GlobalXOffset),
                                                           LeadingNumber(g.GlobalYOffset)};
                        });
  if (!animation) line.Valued("--save-creature", "FILE", "write the creature the options describe to FILE (with or without --out)",
              taking(
                  "--save-creature",
                  [&options](const std::string& value) {
                    // An empty value is refused because later code asks only whether saveCreature
                    // is set, not whether it holds a name.
                    if (!value.empty()) options.saveCreature = value;
                    return !value.empty();
                  },
                  "a creature file is needed"));
  DeclareGenomeOptions(line, options.parts, options.genome, options.fileFailed);
  DeclareExportOption(line, options.parts, options.genome, options.fileFailed);
  line.Valued("--att", "PART=FILE",
              "draw the part (by name, as Left-thigh, or index 0..16) with the attachment file FILE in place of the "
              "one installed for its breed, sex and age, to try a file before it is installed; may be given for "
              "several parts",
              taking(
                  "--att",
                  [&options](const std::string& value) {
                    // Splitting at the first equals sign lets the file name contain further ones.
                    // "Head=a.att" splits at 4, into "Head" and "a.att"; "Head=" is refused
                    // because no file follows.
                    const size_t equals = value.find('=');
                    if (equals == std::string::npos || equals + 1 == value.size()) return false;
                    const std::optional<int> part = PartOfSpec(std::string_view(value).substr(0, equals), CatalogueParts());
                    // PutGivenATTFiles uses this number directly as an index into the parts, so a
                    // negative result must not get into the list.
                    if (!part || *part < 0) return false;
                    // Entries are appended, even for a part named before, and are applied in the
                    // order given.
                    options.attFiles.emplace_back(*part, value.substr(equals + 1));
                    return true;
                  },
                  "PART=FILE names one part (by name or index 0..16) and an attachment file"));

  line.Section("The whole creature");
  DeclareAgeOption(line, "",
                   [&options](int32_t age) {
                     // The age goes into both copies, and the genome options are told that it was
                     // given explicitly.
                     options.globals.Age = options.globalTexts.Age = age;
                     options.genome.ageGiven = true;
                   });
  choice("--face", "F", FaceNames, options.globals.Face, options.globalTexts.Face, "face");
  choice("--hair", "H", HairNames, options.globals.Hair, options.globalTexts.Hair, "hair");
  line.Flag("--eyes-closed", "the eyes closed", [&options] { options.globals.EyesClosed = options.globalTexts.EyesClosed = true; });
  line.Valued("--pregnancy", "X", "the pregnancy, a number 0..3; 16 images per whole stage (default 0)",
              taking(
                  "--pregnancy",
                  [&options](const std::string& value) {
                    const std::optional<double> pregnancy = ParseDecimal(value);
                    // Both ends are allowed: 0 and 3 pass, 3.01 does not. The text is stored as
                    // typed, so a saved creature keeps the user's spelling of the number.
                    if (!pregnancy || *pregnancy < 0 || *pregnancy > kMaxPregnancy) return false;
                    options.globals.Pregnancy = *pregnancy;
                    options.globalTexts.Pregnancy = value;
                    return true;
                  },
                  "the pregnancy is a number 0..3, as 1 or 0.5"));
  if (!animation) line.Valued("--offset", "X,Y",
              "the global offset in pixels: where the creature starts on the picture (each -" +
                  std::to_string(kMaxPictureSide) + ".." + std::to_string(kMaxPictureSide) + ")",
              taking(
                  "--offset",
                  [&options](const std::string& value) {
                    if (!ParseOffset(value, options.globals.GlobalXOffset, options.globals.GlobalYOffset)) return false;
                    // ParseOffset has already found this comma, so the search cannot fail here.
                    // The texts are cut at the same place as the numbers: "10,5" is stored as "10"
                    // and "5".
                    const size_t comma = value.find(',');
                    options.globalTexts.GlobalXOffset = value.substr(0, comma);
                    options.globalTexts.GlobalYOffset = value.substr(comma + 1);
                    return true;
                  },
                  "the offset is X,Y in pixels, as 10,5, each from -" + std::to_string(kMaxPictureSide) + " to " +
                      std::to_string(kMaxPictureSide)));
  if (!animation) line.Valued("--size", "auto|custom:WxH|background",
              "the picture's size: the creature's extent plus the global offset (auto, the default), W x H pixels, "
              "or the background picture's size",
              taking(
                  "--size", [&options](const std::string& value) { return ParseSize(value, options); },
                  "the size is auto, background or custom:WxH (W, H from 1)"));
  if (!animation) line.Valued("--background", "FILE", "a picture (BMP, RLE, ICO, GIF, JPEG, PNG, WMF) under the creature",
              taking(
                  "--background",
                  [&options](const std::string& value) {
                    if (!value.empty()) options.background = value;
                    return !value.empty();
                  },
                  "a picture file is needed"));
  line.Flag("--no-cache",
            "draw every part straight from its sprite file instead of through the image cache (the picture is the "
            "same)",
            [&options] { options.useCache = false; });
  // RunCompose turns this into the level of its log: 4 when set, 1 otherwise.
  line.Flag("--verbose",
            "show every log message; by default only the errors and the lines about missing sprite and attachment "
            "files are shown",
            [&options] { options.verbose = true; });
  // For an animation the declarations end here: the help option, the part and pose options and the
  // notes below are not added by this function.
  if (animation) return;
  line.HelpOption();

  line.Section("The parts");
  DeclarePartOption(line, "", options.parts, options.genome);
  // The pose is only noted in options.pose here; FinishComposeArgs puts it on the parts, after the
  // genome.
  DeclarePoseOptions(line, options.pose);

  line.Notes(
      "When FILE of --out or --save-creature is a symbolic link, the file it points to is written.\n"
      "Example: kavelstrum-cli compose --game ~/c3 --out norn.png --age Child\n"
      "         --part all:breed=B4,pose=1 --part Head:pigment=Tint:200/128/128\n"
      "\n"
      "Exit status: 0 done (also when some sprite or attachment files were missing: they are logged and the "
      "picture is still written); 1 a folder or file could not be read or written, an attachment file is "
      "damaged (it is named; the picture is still written), a breed is not installed or has no attachment files "
      "for the age (they are named), there was nothing to draw, the picture would be larger than any the program "
      "makes (32767 pixels a side, 256 MiB of pixels), or drawing logged an error (what could be drawn is still "
      "written); 2 the command line is wrong. A sprite file's wrong terminator is a warning only.");
}

namespace {

// The command line of "compose", its options declared for `options`.
struct ComposeLine {
  // The handlers declared in the body refer to the options passed in, so those must live as long
  // as this object.
  explicit ComposeLine(ComposeOptions& options)
      : line("Usage: kavelstrum-cli compose --game DIR [--data DIR] --out FILE [options]",
             "Composes a creature from the sprite and attachment files of the game folder DIR, as the window "
             "program's \"Make\" does, and writes the picture to FILE.") {
    DeclareComposeOptions(line, options);
  }
  CommandLine line;
};

}  // namespace

std::string ComposeHelp() {
  // The declarations need options to bind to, though no argument is read and these keep their
  // defaults.
  ComposeOptions unused;
  return ComposeLine(unused).line.Help();
}

// The checks between options wait until all arguments are read, so the order on the command line
// does not matter to them. The first one that fails sets the error and ends the reading.
bool ReadComposeArgs(const std::vector<std::string>& args, ComposeOptions& options, std::string& error) {
  ComposeLine compose(options);
  const CommandLine::Outcome outcome = compose.line.Read(args, error);
  // Help is answered before the required options are checked, so --help works on its own. The
  // caller has to look at options.help before using anything else.
  if (outcome == CommandLine::Outcome::Help) {
    options.help = true;
    return true;
  }
  if (outcome == CommandLine::Outcome::Wrong) return false;
  // TakeExportChoice works on a local age, which is then written to both copies so that the
  // drawing and the saved creature agree.
  int32_t age = options.globals.Age;
  if (!TakeExportChoice(options.genome, age, options.warnings, error)) return false;
  options.globals.Age = options.globalTexts.Age = age;
  if (!CheckGenomeOptions(options.genome, options.game, error)) return false;
  if (options.out.empty() && !options.saveCreature) {
    error = "--out is required (or --save-creature alone, to write only the creature file)";
    return false;
  }
  // A game folder is demanded here only for a picture; writing just a creature file passes this
  // check without one.
  if (!options.out.empty() && options.game.empty()) {
    error = "--game is required";
    return false;
  }
  // Without --out a harmless extension is put in, so that the next check passes. This is why the
  // --transparent check tests for an empty name as well.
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

// The order matters: the genome fills the parts first, the pose is then applied to them, and the
// pigment lists are signed last, over the parts as both left them. Compose checks the folders
// between ReadComposeArgs and this call, so a missing folder is reported before a genome needs its
// files.
bool FinishComposeArgs(ComposeOptions& options, std::string& error) {
  if (!PutGenomeOption(options.genome, options.globals.Age, options.game, options.parts, error)) return false;
  // fileFailed lets a failure to read a file be told from a wrong argument: Compose then gives the
  // status for a failed run instead of the one for wrong usage.
  if (!PutPoseOption(options.pose, options.genome, options.globals.Age, options.parts, error, options.fileFailed)) {
    return false;
  }
  SignAllPigmentLists(options.parts);
  return true;
}

// Both steps in one call, for callers with nothing to do between them; the second runs only when
// the first succeeds.
bool ParseComposeArgs(const std::vector<std::string>& args, ComposeOptions& options, std::string& error) {
  return ReadComposeArgs(args, options, error) && FinishComposeArgs(options, error);
}

}  // namespace kav::cli
