/*
 * Each function here adds one or more options to a CommandLine, with the help text and a callback
 * that checks the value. A callback returns false with a one-line reason in `error`, or stores the
 * value and returns true. The callbacks hold references to the caller's variables, which must stay
 * alive and in place until the line has been read. Part and creature options change the parts at
 * once and are also noted in GenomeOptions; genome, export and pose options are only kept, to be
 * put into the parts later.
 */
#include "cli/shared_options.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <utility>

#include "cli/cli_support.h"

namespace kav::cli {

namespace {

// Where the text of a key begins in HelpItem, and the width of an option's text (see the help's
// layout in command_line.cpp: 100 columns, the texts from column 22).
constexpr size_t kItemColumn = 16;
constexpr size_t kTextWidth = 78;

// A name of several words that the help keeps on one line.
std::string Together(std::string name) {
  // Only the blanks inside the name are marked. The blank that a list puts after its comma stays
  // plain, so a line can still break between two names.
  std::replace(name.begin(), name.end(), ' ', kKeepTogether);
  return name;
}

// The parts by name, in catalogue order.
std::string PartNames() {
  const BodyPartTable& parts = CatalogueParts();
  std::string list;
  for (int part = 0; part < CataloguePartCount(parts); ++part) list += (part == 0 ? "" : ", ") + Together(parts[part].Name);
  return list;
}

}  // namespace

std::string EffectList() {
  std::string list;
  // The code and its name go through Together as one text, so the blank in "200 Tint" is held as
  // well.
  for (const EffectInfo& effect : EffectTable)
    list += (list.empty() ? "" : ", ") + Together(std::to_string(effect.Code) + " " + std::string(effect.Name));
  return list;
}

// The key is set in by two blanks and padded to column 16: "breed=B4" makes 10 characters and gets
// 6 blanks. A key of 14 characters or more would leave no gap, so its text begins on the next
// line.
std::string HelpItem(const std::string& key, const std::string& text) {
  const std::string indent(kItemColumn, ' ');
  std::string item = "  " + key;
  item += item.size() < kItemColumn ? std::string(kItemColumn - item.size(), ' ') : "\n" + indent;
  // The wrapping allows 78 - 16 = 62 columns, because the indent added after each line break below
  // takes the other 16.
  const std::string body = Wrapped(text, kTextWidth - kItemColumn);
  for (const char c : body) {
    item += c;
    if (c == '\n') item += indent;
  }
  return item + "\n";
}

// Checks only that a folder is named; whether the game can be read from it is left to the command.
// What `set` refers to must outlive the line.
void DeclareGameOption(CommandLine& line, const std::string& use, std::function<void(const std::string&)> set) {
  line.Valued("--game", "DIR", "the game folder" + use, [set = std::move(set)](const std::string& value, std::string& error) {
    if (value.empty()) {
      error = "--game needs a folder";
      return false;
    }
    set(value);
    return true;
  });
}

void DeclareDataOption(CommandLine& line, std::optional<std::string>& data) {
  line.Valued("--data", "DIR",
              "the folder of the tool files (ZOrder.txt, the drawing order); by default the folder of this "
              "program (installed: share/kavelstrum beside its bin folder). Nothing is written there or in the "
              "game folder.",
              [&data](const std::string& value, std::string& error) {
                if (value.empty()) {
                  error = "--data needs a folder";
                  return false;
                }
                data = value;
                return true;
              });
}

// `set` is called only when the option is given, so the default named in the help holds only if
// the command's own age starts at index 4.
void DeclareAgeOption(CommandLine& line, const std::string& more, std::function<void(int32_t)> set) {
  const std::string help = "0.." + std::to_string(AgeNames.size() - 1) + " or " + NameList(AgeNames) + " (default " +
                           std::string(AgeNames[4]) + ")" + more;
  line.Valued("--age", "A", help, [set = std::move(set)](const std::string& value, std::string& error) {
    // A number is taken as the index itself and a name is looked up, so "1" and "child" both give
    // 1. A number out of range is refused and not tried as a name.
    const std::optional<int32_t> age = ChoiceOf(value, AgeNames);
    if (!age) {
      error = "--age \"" + value + "\": the age is one of " + ChoiceList(AgeNames);
      return false;
    }
    set(*age);
    return true;
  });
}

void DeclareCreatureOption(CommandLine& line, const std::string& takes, PartSettingsTableType& parts,
                           GenomeOptions& genome, bool& fileFailed, std::function<void(const CreatureGlobals&)> read) {
  line.Valued("--creature", "FILE",
              "start from the creature in FILE (a .kavcreature file the window saved): " + takes +
                  "; the options after it change it",
              [&parts, &genome, &fileFailed, read = std::move(read)](const std::string& value, std::string& error) {
                // An empty value is a mistake on the command line and leaves `fileFailed` alone.
                // Only a file that fails to read sets it, which the sprites command turns into a
                // different exit status.
                if (value.empty()) {
                  error = "--creature needs a creature file";
                  return false;
                }
                CreatureGlobals globals;
                if (!ReadCreatureOption(value, CatalogueParts(), parts, globals, error)) {
                  fileFailed = true;
                  return false;
                }
                // Noted only once the file has been read. The parts have the creature's settings
                // already, but a genome's look put in later would cover them, so the option must
                // be followed again on top of it.
                NoteAfterGenome("--creature", value, genome);
                read(globals);
                return true;
              });
}

void DeclarePartOption(CommandLine& line, const std::string& more, PartSettingsTableType& parts, GenomeOptions& genome) {
  const std::string help =
      "settings of the parts that SPEC names: \"all\", a part's index 0.." +
      std::to_string(CataloguePartCount(CatalogueParts()) - 1) + " or its name (" + PartNames() +
      "), without regard to case, with '-' for a blank (left-thigh). Keys:\n" +
      HelpItem("breed=B4",
               "the breed key: letter A..Z and digit 0..7 (0..3 male, 4..7 female Norn, Grendel, Ettin, Geat); the "
               "breed must be installed in the game folder") +
      HelpItem("pose=N", "the pose, 0.." + std::to_string(kMaxPose) + " (the Body's pose also picks the view)") +
      HelpItem("visible=0|1", "whether the part is drawn") + HelpItem("x=N, y=N", "the part's own offset in pixels") +
      HelpItem("pigment=CODE:P1/P2/.../P12",
               "appends a pigment effect to the part's list (at most " + std::to_string(kPigmentSlots) +
                   ", applied in order). CODE is the effect's code or name: " + EffectList() +
                   " (red/green/blue/rotation/swap, the game's own tint); parameters are whole numbers " +
                   std::to_string(kPigmentParamMin) + ".." + std::to_string(kPigmentParamMax) +
                   "; left out at the end, 0.") +
      HelpItem("pigment=none", "empties the part's pigment list") +
      "Options apply in order: --part all:breed=A0 --part Head:breed=B0 gives every part breed A0 but the Head "
      "B0. Every part starts with breed A0, pose 0, no offset, visible and no pigments, or as the creature file "
      "of --creature has it." +
      more;
  line.Valued("--part", "SPEC:KEY=VALUE[,KEY=VALUE...]", help,
              [&parts, &genome](const std::string& value, std::string& error) {
                // Applied at once, so a later option can overwrite what an earlier one set. A
                // wrong text returns before it is noted.
                if (!ParsePartOption(value, CatalogueParts(), parts, error)) return false;
                NoteAfterGenome("--part", value, genome);
                return true;
              });
}

void DeclareSexAndVariant(CommandLine& line, const std::string& sexHelp, GenomeOptions& genome) {
  for (const auto& [name, value, help] :
       {std::tuple<std::string, std::string, std::string>{"--sex", "male|female", sexHelp},
        {"--variant", "N",
         "the creature's variant 1.." + std::to_string(kCreatureVariants) +
             " (default 1); genes of another variant than 0 and N do not count"}}) {
    // The name is copied into the callback, because the tuples exist only for the loop while the
    // callback runs later, when the line is read.
    line.Valued(name, value, help, [&genome, name = name](const std::string& value, std::string& error) {
      // Neither option names a file or starts from the parts, so an empty table and a dropped flag
      // fill these places of the call.
      static const PartSettingsTableType kNoParts{};
      bool noFile = false;
      return TakeGenomeOption(name, value, kNoParts, genome, error, noFile);
    });
  }
}

// The callback holds `parts` by reference, so it sees them as the options before "--genome" left
// them and not as they were at the declaration.
void DeclareGenomeOptions(CommandLine& line, const PartSettingsTableType& parts, GenomeOptions& genome,
                          bool& fileFailed) {
  line.Valued("--genome", "FILE",
              "start from the look of the genome in FILE (a .gen file, as in the game's Genetics folder) at the "
              "age of --age, as the window's \"Open genome\" gives it: every part's breed as the game chooses it "
              "among the sprite files of the game folder, and its pigments replaced by one \"Genome tint\" (300) "
              "of the genome's colours (none when they are neutral). The options after it change it (a breed they "
              "give must be installed). The breeds it chooses are not checked against the installed breeds: a "
              "missing file is logged, as in the game.",
              [&parts, &genome, &fileFailed](const std::string& value, std::string& error) {
                return TakeGenomeOption("--genome", value, parts, genome, error, fileFailed);
              });
  DeclareSexAndVariant(line, "the creature's sex (required with --genome)", genome);
}

// Does not declare "--sex" and "--variant" itself: a command that takes this option needs
// DeclareGenomeOptions or DeclareSexAndVariant as well, so that its user can override what the
// file says.
void DeclareExportOption(CommandLine& line, const PartSettingsTableType& parts, GenomeOptions& genome, bool& fileFailed) {
  line.Valued("--export", "FILE",
              "start from an exported creature (a .creature file of the game's \"My Creatures\" folder): the look "
              "of its own genome, as --genome gives it, at the life stage, sex and variant the file gives (--age, "
              "--sex and --variant override them, with a warning). A sex other than male or female needs --sex.",
              [&parts, &genome, &fileFailed](const std::string& value, std::string& error) {
                return TakeExportOption(value, parts, genome, error, fileFailed);
              });
}

void DeclareFacingOption(CommandLine& line, const std::string& help, int& facing) {
  // The order gives the stored number, so "viewer" is 2. These are the direction blocks of
  // PoseOptions::facing, not the digits of a pose string, where 2 is right and 1 is viewer. Being
  // static, the array is still there when the callback runs.
  static constexpr std::array<std::string_view, 4> kFacings = {"right", "left", "viewer", "away"};
  line.Valued("--facing", "F", help, [&facing](const std::string& value, std::string& error) {
    const std::optional<int32_t> chosen = ChoiceOf(value, kFacings);
    if (!chosen) {
      error = "--facing \"" + value + "\": the facing is one of " + ChoiceList(kFacings);
      return false;
    }
    facing = *chosen;
    return true;
  });
}

// These callbacks only keep the values, and PutPoseOption poses the parts later. So "--facing" may
// follow the pose string it turns, and "--pose-gene" may come before "--genome".
void DeclarePoseOptions(CommandLine& line, PoseOptions& pose) {
  line.Valued("--pose-string", "S",
              "pose the creature by the pose string S, as the window's \"Pose string\" box does (up to 16 "
              "characters as in the game's genomes: the direction 0 away, 1 viewer, 2 right, 3 left, ? the facing of "
              "--facing, ! its opposite; then Head, Body, Left thigh, shin, foot, Right thigh, shin, foot, Left "
              "humerus, radius, Right humerus, radius, Tail root, tip: 0..3 the angle, 4 toward the camera, ? angle "
              "1, X keeps the part's pose; the ears and hair follow the Head)",
              [&pose](const std::string& value, std::string& error) {
                if (std::optional<std::string> problem = PoseStringProblem(value)) {
                  error = "--pose-string \"" + value + "\": " + *problem;
                  return false;
                }
                pose.poseString = value;
                return true;
              });
  line.Valued("--pose-gene", "N", "pose the creature by the genome's pose gene N (0..255) at the age drawn (needs --genome)",
              [&pose](const std::string& value, std::string& error) {
                const std::optional<int32_t> number = ParseInt32(value);
                // Only the range is checked: 255 passes and 256 does not. Whether the genome has
                // such a gene at the age drawn shows only in PutPoseOption.
                if (!number || *number < 0 || *number > 255) {
                  error = "--pose-gene \"" + value + "\": a pose number is 0..255";
                  return false;
                }
                pose.poseGene = *number;
                return true;
              });
  DeclareFacingOption(line, "where the pose string's '?' turns the creature: right (default), left, viewer, away",
                      pose.facing);
}

}  // namespace kav::cli
