/*
 * Reads one exported creature, optionally writes its photos, and shows what the file holds as JSON
 * or as text. The photos are written before anything is shown, because both forms of output name
 * the file each photo went to. Those paths travel in a list that runs parallel to the creature's
 * photos, with an empty string where none was written. Parts that could not be read do not stop
 * the command: they are listed in the output, reported again at the end, and make the exit status
 * a failure.
 */
#include "cli/export_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "core/atomic_file.h"
#include "core/path_text.h"
#include "datafiles/exported_creature.h"
#include "datafiles/game_text.h"
#include "editor/export_view.h"
#include "output/photo_files.h"

namespace kav::cli {

namespace {

using json = nlohmann::ordered_json;

// The callbacks hold a reference to `options` and, for FILE, a pointer to this object, so
// `options` must outlive it and it must not be copied or moved before the arguments are read.
struct ExportLine {
  explicit ExportLine(ExportCommandOptions& options)
      : line("Usage: kavelstrum-cli export FILE [--json] [--photos DIR]",
             "Shows the exported creature in FILE (a .creature file of the game's \"My Creatures\" folder): its "
             "name, moniker, sex, genus, variant, life stage and age, the world it came from and when it was "
             "exported, its history event by event, and its photos.") {
    line.Argument("FILE", "more than one exported creature", [this, &options](const std::string& value, std::string&) {
      options.file = value;
      // Remembered apart from the name itself, so that an empty argument still counts as given and
      // fails later as a file, not as a usage fault.
      fileGiven = true;
      return true;
    });
    line.Flag("--json", "write everything the file says as JSON (times as ISO 8601 in UTC)",
              [&options] { options.json = true; });
    line.Valued("--photos", "DIR",
                "write the photos into DIR (made when missing) as PNG files named after the events that took them "
                "(NAME-event-K.png)",
                [&options](const std::string& value, std::string& error) {
                  if (value.empty()) {
                    error = "--photos needs a folder";
                    return false;
                  }
                  options.photos = value;
                  return true;
                });
    line.HelpOption();
    line.Notes(
        "Times in the text are local; the age is given in game time at 50 ms a tick.\n"
        "\n"
        "Exit status: 0 done; 1 FILE could not be read or is no exported creature, a part of it could not be "
        "read (what could be read is still shown, and what could not is named), or a photo could not be "
        "written; 2 the command line is wrong.");
  }
  CommandLine line;
  bool fileGiven = false;
};

// A missing value becomes null instead of dropping its key, so a reader of the JSON finds the same
// keys for each creature.
json Optional(const std::optional<int64_t>& value) { return value ? json(*value) : json(nullptr); }
json Optional(const std::optional<int>& value) { return value ? json(*value) : json(nullptr); }

// A string from outside (a file name, a name or note out of the file) as JSON takes it: valid
// UTF-8. What the file holds is UTF-8 already (game_text.h); a path is whatever bytes its system
// allows.
json Text(std::string_view text) { return json(ValidUtf8(text)); }
// An empty list gives [] and not null.
json Texts(const std::vector<std::string>& lines) {
  json list = json::array();
  for (const std::string& line : lines) list.push_back(Text(line));
  return list;
}

// `index` is the event's place in the history, counted from 0. The time is given twice, as ISO
// text and as the plain number from the file.
json EventJson(size_t index, const HistoryEvent& event, bool dockingStation) {
  // A braced list made up of pairs that start with a string becomes a JSON object, and the ordered
  // json type keeps the keys in the order written here.
  json e = {{"index", index},
            {"type", event.Type},
            {"event", HistoryEventName(event.Type)},
            {"worldTick", event.WorldTick},
            {"ageTicks", event.AgeTicks},
            {"time", UtcIsoText(event.RealTime)},
            {"timeUnix", event.RealTime},
            {"lifeStage", event.LifeStage},
            {"moniker1", Text(event.Moniker1)},
            {"moniker2", Text(event.Moniker2)},
            {"userText", Text(event.UserText)},
            {"photo", Text(event.Photo)},
            {"worldName", Text(event.WorldName)},
            {"worldUid", Text(event.WorldUid)}};
  // These three keys are left out altogether, not set to null, for a history that is not of
  // Docking Station.
  if (dockingStation) {
    e["networkUser"] = Text(event.NetworkUser);
    e["unknown1"] = event.Unknown1;
    e["unknown2"] = event.Unknown2;
  }
  return e;
}

// `written` holds the path of each written photo at the photo's own index. Numbers that have a
// name are written beside it, and the name is null whenever the number is missing.
json CreatureJson(const std::string& file, const ExportedCreature& creature, const std::vector<std::string>& written) {
  const ExportFacts& f = creature.Facts;
  json out = {{"file", Text(file)},
              {"game", creature.DockingStation ? "Docking Station" : "Creatures 3"},
              {"rootBlock", Text(creature.RootType)},
              {"moniker", Text(creature.Moniker)},
              {"name", Text(f.Name)},
              {"gender", f.Gender},
              {"sex", ExportSexName(f.Gender)},
              {"genus", Optional(f.Genus)},
              {"genusName", f.Genus ? json(GenusName(*f.Genus)) : json(nullptr)},
              {"variant", Optional(f.Variant)},
              {"lifeStage", Optional(f.LifeStage)},
              {"lifeStageName", f.LifeStage ? json(LifeStageName(*f.LifeStage)) : json(nullptr)},
              {"ageTicks", Optional(f.AgeTicks)},
              {"pregnancy", Optional(f.Pregnancy)},
              {"exportedAt", f.ExportedAt ? json(UtcIsoText(*f.ExportedAt)) : json(nullptr)},
              {"exportedAtUnix", Optional(f.ExportedAt)},
              {"exportedWorldTick", Optional(f.ExportedWorldTick)},
              {"worldName", Text(f.WorldName)},
              {"worldUid", Text(f.WorldUid)}};
  // Null means the file has no tags; a creature whose tags are empty gets an object with two empty
  // objects in it.
  json tags = nullptr;
  if (creature.Tags) {
    // The numbers as the file stores them, unsigned.
    json numbers = json::object(), texts = json::object();
    // Keys are made valid UTF-8 like the values, because dump() throws on a string that is not.
    for (const auto& [key, value] : creature.Tags->Integers) numbers[ValidUtf8(key)] = value;
    for (const auto& [key, value] : creature.Tags->Texts) texts[ValidUtf8(key)] = Text(value);
    tags = {{"numbers", numbers}, {"texts", texts}};
  }
  out["tags"] = tags;
  json history = nullptr;
  if (creature.History) {
    const CreatureHistory& h = *creature.History;
    json events = json::array();
    // The history decides by itself whether its events carry the Docking Station fields; the
    // creature's own flag is not asked.
    for (size_t i = 0; i < h.Events.size(); ++i) events.push_back(EventJson(i, h.Events[i], h.IsDockingStation()));
    history = {{"version", h.Version},   {"moniker", Text(h.Moniker)}, {"name", Text(h.Name)},
               {"gender", h.Gender},     {"genus", h.Genus},           {"variant", h.Variant},
               {"pointMutations", h.PointMutations}, {"crossoverPoints", h.CrossoverPoints},
               {"events", events},       {"eventsNotRead", h.EventsNotRead}};
  }
  out["history"] = history;
  // Only the size in bytes and the number of genes are given, not the genome's contents.
  out["genome"] = creature.OwnGenome ? json{{"bytes", creature.OwnGenome->Bytes.size()},
                                            {"genes", creature.OwnGenome->Genes.size()}}
                                     : json(nullptr);
  out["embryoGenomes"] = Texts(creature.EmbryoGenomes);
  json photos = json::array();
  for (size_t i = 0; i < creature.Photos.size(); ++i) {
    const ExportPhoto& photo = creature.Photos[i];
    json p = {{"event", Optional(photo.EventIndex)}, {"block", Text(photo.BlockName)}};
    // An unreadable photo keeps its place in the list with null for its size, so the entries still
    // match the creature's photos one to one.
    p["width"] = photo.Readable() ? json(photo.Width) : json(nullptr);
    p["height"] = photo.Readable() ? json(photo.Height) : json(nullptr);
    // Null covers both a run without --photos and a photo that could not be written.
    p["file"] = i < written.size() && !written[i].empty() ? Text(written[i]) : json(nullptr);
    p["problem"] = photo.Problem.empty() ? json(nullptr) : Text(photo.Problem);
    photos.push_back(p);
  }
  out["photos"] = photos;
  out["problems"] = Texts(creature.Problems);
  out["notes"] = Texts(creature.Notes);
  out["mismatches"] = Texts(creature.Mismatches);
  return out;
}

// One line of the text on standard output, its control characters made visible.
void PrintLine(const std::string& line) { std::printf("%s\n", ConsoleText(line).c_str()); }

// Prints the summary, the notes, the history, the photos and the problems, in that order. Each
// line goes through PrintLine, so text out of the file cannot put control characters on the
// console.
void PrintText(const ExportedCreature& creature, const std::vector<std::string>& written) {
  PrintLine(ExportStatusText(creature.Facts));
  for (const auto& [label, value] : ExportSummary(creature)) {
    std::string padded = label + ":";
    // Pads the label to 11 characters: "Name:" gets 6 spaces. The max keeps a longer label whole,
    // where a plain resize would cut it.
    padded.resize(std::max<size_t>(padded.size(), 11), ' ');
    PrintLine("  " + padded + " " + value);
  }
  if (!creature.EmbryoGenomes.empty()) {
    // The spaces are counted so that the text starts in the same column as the summary's values: 2
    // + 8 + 4 here, 2 + 11 + 1 there. Two genomes a and b give "2 genomes (a, b)".
    std::string line = "  Embryos:    " + std::to_string(creature.EmbryoGenomes.size()) + " genome" +
                       (creature.EmbryoGenomes.size() == 1 ? "" : "s") + " (";
    for (size_t i = 0; i < creature.EmbryoGenomes.size(); ++i) line += (i ? ", " : "") + creature.EmbryoGenomes[i];
    PrintLine(line + ")");
  }
  for (const std::string& line : creature.Notes) PrintLine("  Note: " + line);
  for (const std::string& line : creature.Mismatches) PrintLine("  Mismatch: " + line);
  if (creature.History) {
    const CreatureHistory& history = *creature.History;
    // Counts the events that could not be read too: 12 read and 3 not read give "15 events",
    // though only 12 rows follow.
    PrintLine("History (" + std::to_string(history.Events.size() + history.EventsNotRead) + " events):");
    for (const HistoryRow& row : ExportHistoryRows(history)) {
      // The fields after the event are added only when they hold something, each with its own
      // separator, so an empty one leaves no stray comma or semicolon.
      std::string line = "  " + std::to_string(row.Index) + ". " + row.Date + "  " + row.Event;
      if (!row.LifeStage.empty()) line += ", " + row.LifeStage;
      if (!row.World.empty()) line += ", in " + row.World;
      if (!row.Creatures.empty()) line += "; " + row.Creatures;
      if (!row.Note.empty()) line += "; note: \"" + row.Note + "\"";
      PrintLine(line);
    }
    if (const std::string more = EventsNotReadText(history); !more.empty()) PrintLine("  " + more);
  }
  PrintLine("Photos: " + std::to_string(creature.Photos.size()));
  for (size_t i = 0; i < creature.Photos.size(); ++i) {
    const ExportPhoto& photo = creature.Photos[i];
    std::string line = "  " + PhotoCaption(creature, photo);
    if (photo.Readable()) line += " (" + std::to_string(photo.Width) + " x " + std::to_string(photo.Height) + ")";
    if (i < written.size() && !written[i].empty()) line += " -> " + written[i];
    PrintLine(line);
  }
  if (!creature.Problems.empty()) {
    PrintLine("Could not be read:");
    for (const std::string& line : creature.Problems) PrintLine("  " + line);
  }
}

// Writes the photos that read into `folder` (made when missing) as PNG files: each whole or not at
// all, without waiting for the disk, which is flushed once at the end; the pictures that could not
// be written are told grouped by reason. Gives the paths written, by photo (empty for a photo not
// written), and false when anything failed.
bool WritePhotos(const ExportedCreature& creature, const std::string& folder, std::vector<std::string>& written) {
  // The folder is made before it is opened, and a failure here ends the export of photos but not
  // the command: the caller still shows the creature.
  OutputFolder output;
  std::string error;
  if (!output.Make(folder, error)) {
    Fail(kExitFailed, "export: " + error);
    return false;
  }
  AtomicFolder opened(folder);
  WriteFailures failures;
  // Whether at least one photo was written; it decides between flushing the folder and taking it
  // away again.
  bool any = false;
  for (size_t i = 0; i < creature.Photos.size(); ++i) {
    const ExportPhoto& photo = creature.Photos[i];
    const std::optional<S16Photo> picture = PhotoPicture(photo);
    // A photo without a picture is passed over and its path stays empty; it does not count as a
    // failed write.
    if (!picture) continue;
    const std::string name = PhotoFileName(creature, photo);
    // The full path is for the output and the messages; the file itself is written by name inside
    // the opened folder.
    const std::string path = Utf8FromPath(PathFromUtf8(folder) / PathFromUtf8(name));
    std::error_code writeError;
    if (WritePhotoPng(*picture, opened, name, writeError)) {
      // Assigned by index and not appended, so the caller must have sized `written` to the number
      // of photos.
      written[i] = path;
      any = true;
    } else {
      failures.Add(path, writeError);
    }
  }
  // Reported after the loop, when all failures are known and can be grouped.
  failures.Report("export");
  std::error_code synced;
  // One flush stands for all the photos. When it fails the result is false, but `written` keeps
  // its paths, so the output still names those files.
  if (any && !opened.Sync(synced)) {
    Fail(kExitFailed, "export: cannot flush the photos in " + folder + " to the disk: " + synced.message());
    return false;
  }
  // Called only when no photo was written, so a folder that received pictures is left alone.
  if (!any) output.RemoveMade();
  return failures.Count() == 0;
}

}  // namespace

std::string ExportHelp() {
  ExportCommandOptions unused;
  return ExportLine(unused).line.Help();
}

// Gives false with the reason in `error` for a wrong command line. With --help it gives true
// without asking for a file, so the caller must look at `help` before it uses `file`.
bool ParseExportArgs(const std::vector<std::string>& args, ExportCommandOptions& options, std::string& error) {
  ExportLine exportLine(options);
  const CommandLine::Outcome outcome = exportLine.line.Read(args, error);
  if (outcome == CommandLine::Outcome::Help) {
    options.help = true;
    return true;
  }
  if (outcome == CommandLine::Outcome::Wrong) return false;
  if (!exportLine.fileGiven) {
    error = "no exported creature given";
    return false;
  }
  return true;
}

int ExportSummaryCommand(const std::vector<std::string>& args) {
  ExportCommandOptions options;
  std::string error;
  if (!ParseExportArgs(args, options, error)) {
    return Fail(kExitUsage, "export: " + error + " (see kavelstrum-cli export --help)");
  }
  if (options.help) {
    std::fputs(ExportHelp().c_str(), stdout);
    return kExitDone;
  }
  const std::filesystem::path file = PathFromUtf8(options.file);
  // A huge argument is not repeated whole: the messages name it, and the reader names its file.
  auto message = [&](const std::string& text) {
    return ShortenEchoes("export: " + options.file + ": " + text, {options.file, Utf8FromPath(file.filename())});
  };
  const ExportReadResult read = ReadExportFile(file);
  if (!read.creature) return Fail(kExitFailed, message(read.error));
  const ExportedCreature& creature = *read.creature;
  // Starts as failed when a part of the creature could not be read; what follows can only turn it
  // to failed, never back to done.
  int status = creature.Problems.empty() ? kExitDone : kExitFailed;

  // One empty path per photo, so that both outputs can look up any photo even when --photos was
  // not given.
  std::vector<std::string> written(creature.Photos.size());
  if (options.photos && !WritePhotos(creature, *options.photos, written)) status = kExitFailed;
  if (options.json) {
    std::printf("%s\n", CreatureJson(options.file, creature, written).dump(2).c_str());
  } else {
    PrintText(creature, written);
  }
  // Told once more after the output, each as an error line naming the file. The result of Fail is
  // not needed, since the status is already kExitFailed.
  for (const std::string& problem : creature.Problems) Fail(kExitFailed, message(problem));
  return status;
}

}  // namespace kav::cli
