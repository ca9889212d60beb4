/*
 * Reads the command line in two passes, an outer one that finds the subcommand and an inner one
 * that fills a BreedOptions, then either reports on the slots of a game folder or changes them.
 * Both paths check the folder, settle an interrupted change and only then scan the files. A change
 * goes on to plan, to print refusals or warnings, to read the names file, to run the file batch
 * and last to save the names. That order matters: whatever the plan or the names file can object
 * to has to come up before the batch touches the slots. Results go to standard output, failures
 * and warnings to standard error.
 */
#include "cli/breed_command.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/game_checks.h"
#include "cli/part_options.h"
#include "cli/shared_options.h"
#include "core/app_state.h"
#include "core/context.h"
#include "core/file_read.h"
#include "core/path_text.h"
#include "core/platform_files.h"
#include "core/platform_paths.h"
#include "datafiles/breed_names_file.h"
#include "editor/breed_change.h"
#include "editor/breed_slots.h"

namespace kav::cli {

namespace {

using json = nlohmann::ordered_json;

// Fills the window's place in the Context that KeptNames builds, since a console program has no
// log window to show.
class NoLogWindow : public LogWindowControl {
 public:
  bool PopupOnErrors() override { return true; }
  void ShowLogWindow() override {}
};

// One slot letter, a..z in either case.
std::optional<int> SlotLetter(std::string_view text) {
  if (text.size() != 1) return std::nullopt;
  // The cast comes first because std::tolower is undefined for negative values, which bytes above
  // 0x7F are wherever char is signed.
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  if (c < 'a' || c > 'z') return std::nullopt;
  // Slots count from 0: "Q" becomes 'q' and then 16. LetterText is the way back.
  return c - 'a';
}

// "GENUS:LETTER" ("norn:Q"); with `genusOptional`, "LETTER" alone too.
bool ParseSlot(const std::string& option, const std::string& value, bool genusOptional, std::optional<int>& genus,
               int& letter, std::string& error) {
  // Splits at the first colon: "norn:Q" gives the genus norn and the letter 16. In "norn:Q:" the
  // rest after that colon is "Q:", two characters long, so SlotLetter refuses it.
  const size_t colon = value.find(':');
  const std::string letterText = colon == std::string::npos ? value : value.substr(colon + 1);
  if (colon == std::string::npos) {
    // When a letter alone is allowed, `genus` is left untouched; for a bake RunChange then takes
    // the genus of the Body.
    if (!genusOptional) {
      error = option + " needs GENUS:LETTER (norn:Q), not \"" + value + "\"";
      return false;
    }
  } else {
    genus = GenusByName(value.substr(0, colon));
    if (!genus) {
      error = option + ": \"" + value.substr(0, colon) + "\" is no genus (norn, grendel, ettin, geat)";
      return false;
    }
  }
  // By now `genus` may already be set although the letter turns out wrong, so a caller must not
  // use either value after false.
  const std::optional<int> read = SlotLetter(letterText);
  if (!read) {
    error = option + ": \"" + letterText + "\" is no slot letter (A..Z)";
    return false;
  }
  letter = *read;
  return true;
}

// One struct serves every subcommand: SubcommandLine declares just the options that belong to the
// name, and the other members keep their defaults. The declared handlers hold a reference to it,
// so it has to outlive the CommandLine built on it.
struct BreedOptions {
  std::string game;
  std::optional<std::string> data;
  bool help = false;
  // report
  std::optional<int> genus;
  // Empty means that the report is not narrowed to one letter; `genus` works alike.
  std::optional<int> slot;
  bool json = false;
  // copy, move, bake
  std::optional<int> fromGenus;
  // -1 marks a letter that was not given. It needs no check of its own, because ParseSlot sets it
  // together with `fromGenus`, and ReadSubcommand insists on that one.
  int fromLetter = -1;
  std::optional<int> toGenus;
  int toLetter = -1;
  bool replace = false;
  // bake
  std::optional<std::string> name;
  // Handed to the bake's plan; without it RunChange also adds a hint about the option when parts
  // with offsets made the plan refuse.
  bool ignoreOffsets = false;
  // Overwritten by --age or by the age in a creature file; PutGenomeOption gets the value that is
  // left after all options are read.
  int32_t age = 4;
  PartSettingsTableType parts{};
  GenomeOptions genome;
  // Separates a file that failed from a wrong command line: when it is set, Breed returns
  // kExitFailed and leaves out the pointer to --help.
  bool fileFailed = false;
};

// The handler just stores the folder. That it was given is checked in ReadSubcommand, and what is
// in it by GameFolderProblem when the subcommand runs.
void DeclareGame(CommandLine& line, BreedOptions& options, const std::string& use) {
  DeclareGameOption(line, use + " (required)", [&options](const std::string& game) { options.game = game; });
}

// The default help of --data, meant for the subcommands that write the names; report passes its
// own text because it only shows them.
constexpr const char* kNamesFolderOfAChange =
    "the folder of the program's breed names file (breeds.txt), where the breed's name is kept; by default the "
    "folder the window program keeps it in. Without such a file no name is kept.";

void DeclareNamesFolder(CommandLine& line, BreedOptions& options, const char* help = kNamesFolderOfAChange) {
  line.Valued("--data", "DIR", help,
              [&options](const std::string& value, std::string& error) {
                // An empty value must not get through: once `data` is set it wins over the default
                // names folder, so it would point the program at an empty path.
                if (value.empty()) {
                  error = "--data needs a folder";
                  return false;
                }
                options.data = value;
                return true;
              });
}

// The flag is used twice, by the planner and again in RunChange, which refuses to overwrite
// anything without it.
void DeclareReplace(CommandLine& line, BreedOptions& options) {
  line.Flag("--replace",
            "replace the breed in a target slot that is in use (every file of it goes); without, a used slot is "
            "refused and its files are listed",
            [&options] { options.replace = true; });
}

// Shared by the help of copy, move and bake. It promises the user an order of steps and an undo,
// so a change in how RunChange writes files has to be matched here.
const char* kChangeNotes =
    "Every file is written under a temporary name in its folder first; only when all were written are the files "
    "replaced renamed aside, the new ones renamed into place and the old ones removed. A failure at any step puts "
    "back what was there. Only the Images, Body Data and Genetics folders of the game folder are written; each "
    "file written is named on standard output.";

// The command line of one subcommand.
std::unique_ptr<CommandLine> SubcommandLine(const std::string& name, BreedOptions& options) {
  // Stays null for a name that no branch below knows. Breed relies on that to recognise an unknown
  // subcommand, and BreedSubcommandHelp to return an empty text.
  std::unique_ptr<CommandLine> line;
  if (name == "report") {
    line = std::make_unique<CommandLine>(
        "Usage: kavelstrum-cli breed report --game DIR [--slot LETTER] [--genus GENUS] [--json] [--data DIR]",
        "Tells what every breed slot in use holds: for each part, life stage and sex the sprite file and the "
        "attachment file as found, or the file the game takes instead by its own search (another stage, sex, "
        "slot or genus) when one is missing; per sprite file its images against what the part needs, its pixel "
        "format and frames of another size than their pose's; per attachment file whether it reads (16 lines of "
        "numbers) and points that lie outside their image; a summary per slot with the breed's name; and the free "
        "slots of each genus. "
        "Only the sprite files' headers are read.");
    DeclareGame(*line, options, ", with its \"Images\" and \"Body Data\" folders");
    line->Valued("--slot", "LETTER", "only the slots of this letter (A..Z)",
                 [&options](const std::string& value, std::string& error) {
                   // The result is stored even when it is empty; the returned false is what stops
                   // the reading.
                   options.slot = SlotLetter(value);
                   if (!options.slot) error = "--slot: \"" + value + "\" is no slot letter (A..Z)";
                   return options.slot.has_value();
                 });
    line->Valued("--genus", "GENUS", "only the slots of this genus: norn, grendel, ettin or geat",
                 [&options](const std::string& value, std::string& error) {
                   options.genus = GenusByName(value);
                   if (!options.genus) error = "--genus: \"" + value + "\" is no genus (norn, grendel, ettin, geat)";
                   return options.genus.has_value();
                 });
    line->Flag("--json", "write the report as JSON", [&options] { options.json = true; });
    DeclareNamesFolder(*line, options,
                       "the folder of the program's breed names file (breeds.txt), whose names the report shows; "
                       "by default the folder the window program keeps it in");
    line->HelpOption();
    line->Notes("Exit status: 0 done (also when files are missing or damaged: the report names them); 1 the game "
                "folder could not be read; 2 the command line is wrong.");
  } else if (name == "copy" || name == "move") {
    // Copy and move take the same options and differ only in their help here; RunChange passes the
    // difference on to the planner as a flag.
    const bool move = name == "move";
    line = std::make_unique<CommandLine>(
        "Usage: kavelstrum-cli breed " + name + " --game DIR --from GENUS:LETTER --to LETTER [--replace] [--data DIR]",
        std::string(move ? "Moves" : "Copies") +
            " a breed to another slot of its genus: every sprite and attachment file of the slot (all parts, "
            "stages and sexes) under the new letter, named as the source files are, and the genomes of the game's "
            "Genetics folder whose appearance genes name the slot copied beside them with the letter added to "
            "the name (norn.meadow.gen becomes norn.meadow-q.gen) and those genes pointing at the new slot. " +
            (move ? "The source files go once the new ones are in place (the genomes stay). " : "") +
            "The breed's name in the breed names file follows.");
    DeclareGame(*line, options, ", whose Images, Body Data and Genetics folders are written");
    line->Valued("--from", "GENUS:LETTER", "the slot of the breed (norn:Q, Grendel:a) (required)",
                 [&options](const std::string& value, std::string& error) {
                   // The genus is compulsory here, for --to takes a letter alone and the target
                   // gets its genus from this option.
                   return ParseSlot("--from", value, false, options.fromGenus, options.fromLetter, error);
                 });
    line->Valued("--to", "LETTER", "the slot letter it goes to, in the same genus (required)",
                 [&options](const std::string& value, std::string& error) {
                   const std::optional<int> letter = SlotLetter(value);
                   if (!letter) error = "--to: \"" + value + "\" is no slot letter (A..Z)";
                   // A wrong letter puts back the -1 that stands for "not given", never a usable
                   // slot.
                   options.toLetter = letter.value_or(-1);
                   return letter.has_value();
                 });
    DeclareReplace(*line, options);
    DeclareNamesFolder(*line, options);
    line->HelpOption();
    line->Notes(std::string(kChangeNotes) +
                "\n\nA genome that cannot be read is named on standard error and not copied. A file of the slot "
                "that is a symbolic link is read through; a move takes the link itself, never what it points to; a "
                "link pointing outside the game's Images, Body Data and Genetics folders is refused."
                "\n\nExit status: 0 done; 1 the game folder could not be read, the source slot is empty, an entry "
                "of the slot is not a file (a folder, a pipe), a link points outside the game's folders, the "
                "target slot is in use or a genome copy of the new name exists (without --replace), or a file "
                "could not be written (nothing changed); 2 the command line is wrong.");
  } else if (name == "bake") {
    line = std::make_unique<CommandLine>(
        "Usage: kavelstrum-cli breed bake --game DIR --to [GENUS:]LETTER --name NAME [--creature FILE] [--part ...]...",
        "Makes a new breed of the creature the options describe, as the compose command takes it: for every part "
        "its breed's sprite files at every life stage and sex the game folder has, decoded with the part's pigment "
        "list and written as new 5-6-5 sprite files of the new slot (a drawn pixel the pigments make black, value "
        "0, is written as 1: 0 is transparent in a sprite file), its attachment files copied; and the breed's name. "
        "Parts drawn from different breeds end up in one slot. The pigment lists apply unchanged at every age and "
        "sex; a genome's tint is taken at --age.");
    DeclareGame(*line, options, ", whose Images and Body Data folders are written");
    line->Valued("--to", "[GENUS:]LETTER", "the new slot (geat:Z, or Z for the Body's genus) (required)",
                 [&options](const std::string& value, std::string& error) {
                   // The genus may be left out: "geat:Z" sets both values, "Z" only the letter 25.
                   return ParseSlot("--to", value, true, options.toGenus, options.toLetter, error);
                 });
    line->Valued("--name", "NAME", "the new breed's name, kept in the breed names file (required)",
                 [&options](const std::string& value, std::string& error) {
                   if (value.empty()) {
                     error = "--name needs a name";
                     return false;
                   }
                   options.name = value;
                   return true;
                 });
    line->Flag("--ignore-offsets",
               "bake although parts have offsets, which a sprite file cannot hold (they are left out); without, "
               "such a creature is refused",
               [&options] { options.ignoreOffsets = true; });
    DeclareReplace(*line, options);
    DeclareNamesFolder(*line, options);
    // --age and the creature file below write the same member, so there is one age for the
    // genome's tint wherever it came from.
    DeclareAgeOption(*line, "; the age a genome's tint is taken at", [&options](int32_t age) { options.age = age; });
    DeclareCreatureOption(*line, "its parts and its age", options.parts, options.genome, options.fileFailed,
                          [&options](const CreatureGlobals& globals) { options.age = globals.Age; });
    DeclareGenomeOptions(*line, options.parts, options.genome, options.fileFailed);
    line->HelpOption();
    line->Section("The parts");
    DeclarePartOption(*line, "", options.parts, options.genome);
    line->Notes(std::string(kChangeNotes) +
                "\n\nExit status: 0 done; 1 the game folder could not be read, a part's breed has no sprite file, a "
                "part has an offset (without --ignore-offsets), the slot is in use (without --replace), or a file "
                "could not be written (nothing changed); 2 the command line is wrong.");
  }
  return line;
}

// The names must be the ones SubcommandLine tests. One that is listed only here would show up in
// the help and then be refused as unknown. The list is built on the first call and lives on, so
// the reference stays valid.
const std::vector<std::pair<std::string, std::string>>& Subcommands() {
  static const std::vector<std::pair<std::string, std::string>> list = {
      {"report", "what every breed slot holds, what falls back, what is damaged, which slots are free"},
      {"copy", "copy a breed to another slot"},
      {"move", "move a breed to another slot"},
      {"bake", "make a new breed of a creature, its pigments baked into the sprite files"},
  };
  return list;
}

// Declares the outer pass, which has no option but help. The subcommand's name and all that
// follows it are left in Rest, for Breed to hand to the inner pass.
std::unique_ptr<CommandLine> BreedLine() {
  auto line = std::make_unique<CommandLine>("Usage: kavelstrum-cli breed SUBCOMMAND [options]",
                                            "The breed makers' workbench: what the breed slots of a game folder hold, "
                                            "and copying, moving and baking breeds. 'kavelstrum-cli breed SUBCOMMAND "
                                            "--help' shows a subcommand's options.");
  line->CommandFollows(Subcommands());
  line->HelpOption();
  return line;
}

// Expects 0 to 25, as SlotLetter yields: 16 gives "Q".
std::string LetterText(int letter) { return std::string(1, static_cast<char>('A' + letter)); }

// The object has one of two shapes. An empty name means that the file is not there, and then only
// "missing" and "usedInstead" are written, the latter null when nothing takes its place; otherwise
// there are "name", "facts" and "problems". A reader of the JSON should look for "missing" first.
json FindingJson(const FileFinding& finding) {
  json out = json::object();
  if (finding.Name.empty()) {
    out["missing"] = true;
    out["usedInstead"] = finding.UsedInstead.empty() ? json(nullptr) : json(finding.UsedInstead);
  } else {
    out["name"] = finding.Name;
    out["facts"] = finding.Facts;
    out["problems"] = finding.Problems;
  }
  return out;
}

// Finishes or undoes a change of the game folder that a crash or a kill interrupted, and says what
// it did in one line; false when some file could not be put back.
bool RecoverInterruptedChange(const AppState& state, const std::string& who) {
  // Nothing is printed when no interrupted change was found. The result is returned rather than
  // acted on because the callers differ: RunChange stops on false, RunReport carries on.
  const FileBatchRecovery recovery = RecoverFileBatch(PathFromUtf8(state.C3Dir));
  if (recovery.Found) std::fprintf(stderr, "kavelstrum-cli: %s%s\n", who.c_str(), recovery.Message.c_str());
  return recovery.Complete;
}

// The breed names file a change keeps the breed's name in: read and checked before the game
// folder is touched, so that a names problem stops the change instead of following it, and written
// back once the change was made. A folder without one keeps no name.
class KeptNames {
 public:
  // A names file is a few kilobytes; a larger one is no names file of ours.
  static constexpr uint64_t kFileLimit = uint64_t{1} << 20;

  // Reads the names file of `folder`; the reason when it cannot be read or written back.
  std::optional<std::string> Read(const std::filesystem::path& folder) {
    if (std::optional<std::string> problem = Load(folder)) return problem;
    // Whether the folder can be written matters only when a names file is there, since Save writes
    // nothing without one. Asking now lets RunChange stop while the game folder is still as it
    // was.
    if (present_ && !FolderIsWritable(folder)) return "cannot write " + Utf8FromPath(folder / kBreedNamesFileName);
    return std::nullopt;
  }

  // Reads the names file of `folder` (none there is no fault); the reason when it cannot be read.
  std::optional<std::string> Load(const std::filesystem::path& folder) {
    // Set before any return, because MakeContext and the messages of Save use it later.
    folder_ = folder;
    const std::filesystem::path file = folder / kBreedNamesFileName;
    if (!platform::LookAt(file)) return std::nullopt;
    // Set before the file is read, so a file that is there but cannot be read still counts as
    // present. RunChange stops on the reason returned and does not get as far as Save.
    present_ = true;
    std::error_code ec;
    // The contents are dropped: this reading only proves that the file opens and stays within the
    // limit of 1048576 bytes, before LoadBreedNames reads it again to parse it.
    if (!ReadWholeFile(file, kFileLimit, ec)) {
      return "cannot read " + Utf8FromPath(file) + ": " + ec.message() +
             (ec == FileTooLargeError() ? " (over " + SizeText(kFileLimit) + ")" : "");
    }
    Context context = MakeContext();
    if (!LoadBreedNames(context)) {
      // Drops whatever a failed load left behind, so that the report, which goes on after this,
      // shows no names instead of some of them.
      state_.BreedNames = BreedNameTable{};
      return "cannot read " + Utf8FromPath(file) + " (" + log_.FirstError() + ")";
    }
    return std::nullopt;
  }

  // The names read (none when there was no file).
  const BreedNameTable& Table() const { return state_.BreedNames; }

  // Changes the names and writes the file back; false with the reason when it could not be written.
  bool Save(const std::function<void(BreedNameTable&)>& change, std::string& why) {
    // Without a names file this is a success and `change` is not even called.
    if (!present_) return true;
    // The table in memory is changed first and keeps the change even if the writing below fails.
    change(state_.BreedNames);
    Context context = MakeContext();
    if (!SaveBreedNames(context)) {
      why = "cannot write " + Utf8FromPath(folder_ / kBreedNamesFileName) + " (" + log_.FirstError() + ")";
      return false;
    }
    return true;
  }

 private:
  // Built anew for each load and save from the same members, so that both work on one table and
  // one log. `folder_` must be set before, which Load does.
  Context MakeContext() { return Context{state_, log_, services_, window_, folder_}; }

  std::filesystem::path folder_;
  // Whether Load found a names file; it decides if Save writes at all.
  bool present_ = false;
  // Apart from the AppState that RunReport and RunChange fill from the game folder; only its breed
  // names are used here.
  AppState state_;
  // Keeps the lines back instead of printing them, so that the first error can be put into the
  // reason returned.
  HeldLog log_;
  ConsoleServices services_;
  NoLogWindow window_;
};

// Only a game folder that cannot be read makes the report fail. Trouble with the names file costs
// the names, and missing or damaged sprite files are part of what is reported.
int RunReport(const BreedOptions& options, const std::filesystem::path& namesFolder) {
  AppState state;
  if (std::optional<std::string> problem = GameFolderProblem(options.game, true, state)) {
    return Fail(kExitFailed, "breed report: " + *problem);
  }
  // Has to come before the scan, which would otherwise list a folder halfway through a change. The
  // result is not looked at: a report is still of use when some file could not be put back.
  RecoverInterruptedChange(state, "breed report: ");
  // The slots' names, from the same names file the window and the changes keep them in.
  KeptNames names;
  if (std::optional<std::string> problem = names.Load(options.data ? PathFromUtf8(*options.data) : namesFolder)) {
    std::fprintf(stderr, "kavelstrum-cli: breed report: the breed names are not shown: %s\n", problem->c_str());
  }
  std::string error;
  const BreedFiles files = BreedFiles::Scan(state, error);
  if (!error.empty()) return Fail(kExitFailed, "breed report: " + error);
  // An option that was not given leaves its half of the filter empty, and the slots are then not
  // narrowed by it.
  const BreedReport report = MakeBreedReport(files, ReportFilter{options.genus, options.slot});
  if (options.json) {
    json slotList = json::array();
    for (const SlotReport& slot : report.Slots) {
      json findings = json::array();
      for (const SlotFinding& f : slot.Findings) {
        // A braced list of pairs that each begin with a string becomes a JSON object, and the
        // ordered_json type keeps the keys in the order written here.
        findings.push_back({{"part", PartNameOfFilePart(f.FilePart)},
                            {"stage", f.Stage},
                            {"sex", SexName(f.sex)},
                            {"sprite", FindingJson(f.Sprite)},
                            {"attachment", FindingJson(f.Attachment)}});
      }
      // The table goes by letter first and genus second, the reverse of how a slot is written: the
      // name of slot Q is in row 16, at the column of its genus.
      const std::string& slotName = names.Table()[static_cast<size_t>(slot.Slot.Letter)][static_cast<size_t>(slot.Slot.Genus)];
      slotList.push_back({{"genus", std::string(SlotGenusName(slot.Slot.Genus))},
                       {"slot", LetterText(slot.Slot.Letter)},
                       {"name", slotName.empty() ? json(nullptr) : json(slotName)},
                       {"summary", SlotSummaryText(slot)},
                       {"fallBacks", slot.FallBacks},
                       {"damaged", slot.Damaged},
                       {"files", std::move(findings)}});
    }
    json free = json::object();
    // Each genus gets its key even when it has no free slot; its text is then empty. Free letters
    // 0 and 2 come out as "AC".
    for (int genus = 0; genus < kSlotGenera; ++genus) {
      std::string letters;
      for (int letter : report.FreeSlots[static_cast<size_t>(genus)]) letters += LetterText(letter);
      free[std::string(SlotGenusName(genus))] = letters;
    }
    const json document = {{"game", options.game}, {"slots", std::move(slotList)}, {"freeSlots", std::move(free)}};
    // File names may hold bytes that are not UTF-8, and by default dump throws on those. The
    // replace handler writes the replacement character instead, so the report still comes out.
    std::printf("%s\n", document.dump(2, ' ', false, json::error_handler_t::replace).c_str());
    return kExitDone;
  }
  for (const std::string& line : BreedReportLines(report, &names.Table())) std::printf("%s\n", line.c_str());
  return kExitDone;
}

// Runs copy, move and bake. The three differ in how the plan is made and in how the names change
// at the end; the checks, the batch and the messages between are shared.
int RunChange(const std::string& name, BreedOptions& options, const std::filesystem::path& namesFolder) {
  const std::string who = "breed " + name + ": ";
  AppState state;
  if (std::optional<std::string> problem = GameFolderProblem(options.game, true, state)) {
    return Fail(kExitFailed, who + *problem);
  }
  // Stops here because a plan made from a folder that is only partly put back would rest on the
  // wrong files. No message is added, as the recovery has printed its own.
  if (!RecoverInterruptedChange(state, who)) return kExitFailed;
  std::string error;
  const BreedFiles files = BreedFiles::Scan(state, error);
  if (!error.empty()) return Fail(kExitFailed, who + error);
  // Comes before the planning because PlanBreedBake is given the body parts that this call sets
  // up.
  InitCatalogue(state.BodyParts, state.SpeciesNames, state.IsMale, state.ZOrderTable);

  BreedChangePlan plan;
  BreedSlot target;
  if (name == "bake") {
    // "--to geat:Z" names its genus; "--to Z" takes the one of the Body among the parts, with
    // letter 25 in both cases.
    target = BreedSlot{options.toGenus.value_or(BodyGenus(options.parts)), options.toLetter};
    plan = PlanBreedBake(files, options.parts, state.BodyParts, target, options.ignoreOffsets, options.replace);
    // Parts with offsets and yet no refusal mean that --ignore-offsets was given, so the user is
    // told what the new breed will lack.
    if (!plan.PartsWithOffsets.empty() && plan.Refusal.empty()) {
      std::fprintf(stderr, "kavelstrum-cli: %soffsets left out (--ignore-offsets)\n", who.c_str());
    }
  } else {
    // Both optionals can be read here because ReadSubcommand turns copy and move away without
    // --from.
    const BreedSlot from{*options.fromGenus, options.fromLetter};
    target = BreedSlot{from.Genus, options.toLetter};
    plan = PlanBreedCopy(files, from, options.toLetter, name == "move", options.replace);
  }
  // A plan with a refusal must not be run, whatever else it holds, so this is tested before its
  // warnings and its list of files.
  if (!plan.Refusal.empty()) {
    // The hint belongs to the refusal of the offsets alone.
    const bool offsetsRefused = name == "bake" && !options.ignoreOffsets && !plan.PartsWithOffsets.empty();
    return Fail(kExitFailed, who + plan.Refusal + (offsetsRefused ? "; --ignore-offsets bakes without them" : ""));
  }
  // A genome that could not be read is named: no copy of it is made.
  for (const std::string& warning : plan.Warnings) std::fprintf(stderr, "kavelstrum-cli: %s%s\n", who.c_str(), warning.c_str());
  // A target in use is no refusal of the plan: it comes as a list of the files that would be
  // overwritten, so that the message can name them. Genome copies of the new name can be on that
  // list although the slot itself is free.
  if (!plan.Overwritten.empty() && !options.replace) {
    // The wording follows the count: "it" for a used slot or a single file, "them" for several
    // files when the slot is free.
    return Fail(kExitFailed, who + ReplacedText(plan, target, 5) + "; --replace replaces " +
                                 (plan.TargetInUse || plan.Overwritten.size() == 1 ? "it" : "them") + ", nothing was written");
  }
  KeptNames names;
  if (std::optional<std::string> problem = names.Read(options.data ? PathFromUtf8(*options.data) : namesFolder)) {
    return Fail(kExitFailed, who + "the breed's name cannot be kept: " + *problem + "; nothing was written");
  }
  const FileBatchResult result = RunFileBatch(plan.Batch);
  // "nothing was changed" is added only when the batch reports that it undid its steps; otherwise
  // its error stands alone and the folder may be partly changed.
  if (!result.Done) return Fail(kExitFailed, who + result.Error + (result.Undone ? "; nothing was changed" : ""));
  for (const std::filesystem::path& file : result.Written) std::printf("wrote %s\n", Utf8FromPath(file).c_str());
  for (const std::filesystem::path& file : FilesGone(result)) std::printf("removed %s\n", Utf8FromPath(file).c_str());
  // Files that could not be removed are named but do not make the command fail, since the new
  // files are already in place.
  for (const std::filesystem::path& file : result.LeftAside) {
    std::fprintf(stderr, "kavelstrum-cli: %scould not remove %s\n", who.c_str(), Utf8FromPath(file).c_str());
  }
  std::string why;
  // The names come last, once the files are there, so that a failed batch never leaves a name for
  // a breed that was not made. The lambda may hold references because Save calls it before
  // returning.
  const bool named = names.Save(
      [&](BreedNameTable& table) {
        if (name == "bake") {
          NameBakedBreed(table, target, *options.name);
        } else {
          CarryBreedNames(table, BreedSlot{*options.fromGenus, options.fromLetter}, options.toLetter, name == "move");
        }
      },
      why);
  // The files are not rolled back at this point, so the message says both that the folder changed
  // and that the name is missing.
  if (!named) return Fail(kExitFailed, who + "the game folder was changed, but the breed's name was not kept: " + why);
  return kExitDone;
}

// Reads a subcommand's arguments; false with the reason when they are wrong.
bool ReadSubcommand(const std::string& name, const std::vector<std::string>& args, BreedOptions& options,
                    std::string& error) {
  // The name must be one that SubcommandLine knows, or `line` would be null; Breed makes sure of
  // that before calling.
  std::unique_ptr<CommandLine> line = SubcommandLine(name, options);
  const CommandLine::Outcome outcome = line->Read(args, error);
  // Leaves before the checks for required options, so that "breed copy --help" works without
  // --game.
  if (outcome == CommandLine::Outcome::Help) {
    options.help = true;
    return true;
  }
  if (outcome == CommandLine::Outcome::Wrong) return false;
  if (options.game.empty()) {
    error = "--game is required";
    return false;
  }
  if ((name == "copy" || name == "move") && (!options.fromGenus || options.toLetter < 0)) {
    // When both are missing, --from is asked for first.
    error = !options.fromGenus ? "--from is required" : "--to is required";
    return false;
  }
  if (name == "bake") {
    if (options.toLetter < 0) {
      error = "--to is required";
      return false;
    }
    if (!options.name) {
      error = "--name is required";
      return false;
    }
    // Waits until all options are read, because it takes the game folder and the age, and these
    // may stand after the genome's option on the command line.
    if (!PutGenomeOption(options.genome, options.age, options.game, options.parts, error)) return false;
    // Comes after the genome, so that it works on the parts as PutGenomeOption leaves them.
    SignAllPigmentLists(options.parts);
  }
  return true;
}

}  // namespace

std::string BreedHelp() { return BreedLine()->Help(); }

std::string BreedSubcommandHelp(const std::string& name) {
  // Exists only because the handlers need something to refer to; asking for the help reads no
  // arguments into it.
  BreedOptions unused;
  std::unique_ptr<CommandLine> line = SubcommandLine(name, unused);
  return line ? line->Help() : std::string();
}

// Gives back the exit status of the whole command: kExitUsage for a wrong command line,
// kExitFailed when a file or folder is the trouble, kExitDone otherwise.
int Breed(const std::vector<std::string>& args, const std::filesystem::path& namesFolder) {
  // A bare "breed" is a mistake, so the help goes to standard error with a failing status; when
  // asked for by --help it goes to standard output with success.
  if (args.empty()) {
    std::fputs(BreedHelp().c_str(), stderr);
    return kExitUsage;
  }
  std::string error;
  const std::unique_ptr<CommandLine> line = BreedLine();
  switch (line->Read(args, error)) {
    case CommandLine::Outcome::Help:
      std::fputs(BreedHelp().c_str(), stdout);
      return kExitDone;
    case CommandLine::Outcome::Wrong:
      return Fail(kExitUsage, "breed: " + error + " (see kavelstrum-cli breed --help)");
    case CommandLine::Outcome::Read:
      break;
  }
  const std::vector<std::string>& rest = line->Rest();
  // An empty name matches no subcommand and is refused just below. That return also guards the
  // `rest.begin() + 1` after it, which needs at least one element.
  const std::string name = rest.empty() ? std::string() : rest.front();
  BreedOptions options;
  // This line is built only to test the name and dropped at once. None of its handlers run, so
  // `options` still has its defaults when ReadSubcommand builds its own.
  if (!SubcommandLine(name, options)) {
    return Fail(kExitUsage, "breed: unknown subcommand \"" + name + "\" (see kavelstrum-cli breed --help)");
  }
  const std::vector<std::string> subArgs(rest.begin() + 1, rest.end());
  if (!ReadSubcommand(name, subArgs, options, error)) {
    // A file that could not be read is not a fault of the command line, so it gets the other
    // status and no pointer to the help.
    if (options.fileFailed) return Fail(kExitFailed, "breed " + name + ": " + error);
    return Fail(kExitUsage, "breed " + name + ": " + error + " (see kavelstrum-cli breed " + name + " --help)");
  }
  if (options.help) {
    std::fputs(BreedSubcommandHelp(name).c_str(), stdout);
    return kExitDone;
  }
  if (name == "report") return RunReport(options, namesFolder);
  return RunChange(name, options, namesFolder);
}

}  // namespace kav::cli
