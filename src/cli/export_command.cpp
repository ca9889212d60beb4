#include "cli/export_command.h"

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "core/path_text.h"
#include "datafiles/exported_creature.h"
#include "editor/export_view.h"
#include "output/photo_files.h"

namespace kav::cli {

namespace {

using json = nlohmann::ordered_json;

struct ExportLine {
  explicit ExportLine(ExportCommandOptions& options)
      : line("Usage: kavelstrum-cli export FILE [--json] [--photos DIR]",
             "Shows the exported creature in FILE (a .creature file of the game's \"My Creatures\" folder): its "
             "name, moniker, sex, genus, variant, life stage and age, the world it came from and when it was "
             "exported, its history event by event, and its photos.") {
    line.Argument("FILE", "more than one exported creature", [this, &options](const std::string& value, std::string&) {
      options.file = value;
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

json Optional(const std::optional<int64_t>& value) { return value ? json(*value) : json(nullptr); }
json Optional(const std::optional<int>& value) { return value ? json(*value) : json(nullptr); }

json EventJson(size_t index, const HistoryEvent& event, bool dockingStation) {
  json e = {{"index", index},
            {"type", event.Type},
            {"event", HistoryEventName(event.Type)},
            {"worldTick", event.WorldTick},
            {"ageTicks", event.AgeTicks},
            {"time", UtcIsoText(event.RealTime)},
            {"timeUnix", event.RealTime},
            {"lifeStage", event.LifeStage},
            {"moniker1", event.Moniker1},
            {"moniker2", event.Moniker2},
            {"userText", event.UserText},
            {"photo", event.Photo},
            {"worldName", event.WorldName},
            {"worldUid", event.WorldUid}};
  if (dockingStation) {
    e["networkUser"] = event.NetworkUser;
    e["unknown1"] = event.Unknown1;
    e["unknown2"] = event.Unknown2;
  }
  return e;
}

json CreatureJson(const std::string& file, const ExportedCreature& creature, const std::vector<std::string>& written) {
  const ExportFacts& f = creature.Facts;
  json out = {{"file", file},
              {"game", creature.DockingStation ? "Docking Station" : "Creatures 3"},
              {"rootBlock", creature.RootType},
              {"moniker", creature.Moniker},
              {"name", f.Name},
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
              {"worldName", f.WorldName},
              {"worldUid", f.WorldUid}};
  json tags = nullptr;
  if (creature.Tags) {
    json numbers = json::object(), texts = json::object();
    for (const auto& [key, value] : creature.Tags->Integers) numbers[key] = static_cast<int32_t>(value);
    for (const auto& [key, value] : creature.Tags->Texts) texts[key] = value;
    tags = {{"numbers", numbers}, {"texts", texts}};
  }
  out["tags"] = tags;
  json history = nullptr;
  if (creature.History) {
    const CreatureHistory& h = *creature.History;
    json events = json::array();
    for (size_t i = 0; i < h.Events.size(); ++i) events.push_back(EventJson(i, h.Events[i], h.IsDockingStation()));
    history = {{"version", h.Version},   {"moniker", h.Moniker},       {"name", h.Name},
               {"gender", h.Gender},     {"genus", h.Genus},           {"variant", h.Variant},
               {"pointMutations", h.PointMutations}, {"crossoverPoints", h.CrossoverPoints},
               {"events", events}};
  }
  out["history"] = history;
  out["genome"] = creature.OwnGenome ? json{{"bytes", creature.OwnGenome->Bytes.size()},
                                            {"genes", creature.OwnGenome->Genes.size()}}
                                     : json(nullptr);
  out["embryoGenomes"] = creature.EmbryoGenomes;
  json photos = json::array();
  for (size_t i = 0; i < creature.Photos.size(); ++i) {
    const ExportPhoto& photo = creature.Photos[i];
    json p = {{"event", photo.EventIndex}, {"block", photo.BlockName}};
    p["width"] = photo.Picture ? json(photo.Picture->Width) : json(nullptr);
    p["height"] = photo.Picture ? json(photo.Picture->Height) : json(nullptr);
    p["file"] = i < written.size() && !written[i].empty() ? json(written[i]) : json(nullptr);
    p["problem"] = photo.Problem.empty() ? json(nullptr) : json(photo.Problem);
    photos.push_back(p);
  }
  out["photos"] = photos;
  out["problems"] = creature.Problems;
  out["mismatches"] = creature.Mismatches;
  return out;
}

void PrintText(const ExportedCreature& creature, const std::vector<std::string>& written) {
  std::printf("%s\n", ExportStatusText(creature.Facts).c_str());
  for (const auto& [label, value] : ExportSummary(creature)) std::printf("  %-11s %s\n", (label + ":").c_str(), value.c_str());
  if (!creature.EmbryoGenomes.empty()) {
    std::printf("  Embryos:    %zu genome%s (", creature.EmbryoGenomes.size(), creature.EmbryoGenomes.size() == 1 ? "" : "s");
    for (size_t i = 0; i < creature.EmbryoGenomes.size(); ++i) std::printf("%s%s", i ? ", " : "", creature.EmbryoGenomes[i].c_str());
    std::printf(")\n");
  }
  for (const std::string& line : creature.Mismatches) std::printf("  Mismatch: %s\n", line.c_str());
  if (creature.History) {
    std::printf("History (%zu events):\n", creature.History->Events.size());
    for (const HistoryRow& row : ExportHistoryRows(*creature.History)) {
      std::string line = "  " + std::to_string(row.Index) + ". " + row.Date + "  " + row.Event;
      if (!row.LifeStage.empty()) line += ", " + row.LifeStage;
      if (!row.World.empty()) line += ", in " + row.World;
      if (!row.Creatures.empty()) line += "; " + row.Creatures;
      if (!row.Note.empty()) line += "; note: \"" + row.Note + "\"";
      std::printf("%s\n", line.c_str());
    }
  }
  std::printf("Photos: %zu\n", creature.Photos.size());
  for (size_t i = 0; i < creature.Photos.size(); ++i) {
    const ExportPhoto& photo = creature.Photos[i];
    std::string line = "  " + PhotoCaption(creature, photo);
    if (photo.Picture) line += " (" + std::to_string(photo.Picture->Width) + " x " + std::to_string(photo.Picture->Height) + ")";
    if (i < written.size() && !written[i].empty()) line += " -> " + written[i];
    std::printf("%s\n", line.c_str());
  }
  if (!creature.Problems.empty()) {
    std::printf("Could not be read:\n");
    for (const std::string& line : creature.Problems) std::printf("  %s\n", line.c_str());
  }
}

}  // namespace

std::string ExportHelp() {
  ExportCommandOptions unused;
  return ExportLine(unused).line.Help();
}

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
  const ExportReadResult read = ReadExportFile(PathFromUtf8(options.file));
  if (!read.creature) return Fail(kExitFailed, "export: " + options.file + ": " + read.error);
  const ExportedCreature& creature = *read.creature;
  int status = creature.Problems.empty() ? kExitDone : kExitFailed;

  std::vector<std::string> written(creature.Photos.size());
  if (options.photos) {
    const std::filesystem::path folder = PathFromUtf8(*options.photos);
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    for (size_t i = 0; i < creature.Photos.size(); ++i) {
      const ExportPhoto& photo = creature.Photos[i];
      if (!photo.Picture) continue;
      const std::string path = Utf8FromPath(folder / PathFromUtf8(PhotoFileName(creature, photo)));
      std::error_code writeError;
      if (SavePhotoPng(*photo.Picture, path, writeError)) {
        written[i] = path;
      } else {
        status = Fail(kExitFailed, "export: " + CannotWrite(path, writeError));
      }
    }
  }
  if (options.json) {
    std::printf("%s\n", CreatureJson(options.file, creature, written).dump(2).c_str());
  } else {
    PrintText(creature, written);
  }
  for (const std::string& problem : creature.Problems) Fail(kExitFailed, "export: " + options.file + ": " + problem);
  return status;
}

}  // namespace kav::cli
