// What the windows and the console show of an exported creature, as text: its sex, genus and life
// stage in words, its age in game time, the dates of its history (local time for a reader, ISO
// 8601 UTC for other programs), the summary lines of the Exported creature window, the rows of its
// history and the status bar's line ("Bramble — female norn, adult"). Also the choice of sex and
// variant the file makes for drawing it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/exported_creature.h"
#include "editor/genome_link.h"

namespace kav {

// "norn", "grendel", "ettin", "geat"; "genus N" beyond them.
std::string GenusName(int genus);
// "baby" .. "senile"; "stage N" beyond them.
std::string LifeStageName(int stage);
// "male", "female", or "sex N" for a value the game does not have (0: "unknown").
std::string ExportSexName(int gender);

// Game time of `ticks` at 50 ms a tick: "57 min", "1 h 05 min".
std::string GameTimeText(int64_t ticks);
// A moment in Unix seconds as local time, "2001-08-25 09:54:36".
std::string LocalTimeText(int64_t unixSeconds);
// The same moment as ISO 8601 in UTC, "2001-08-25T07:54:36Z".
std::string UtcIsoText(int64_t unixSeconds);

// "Bramble — female norn, adult" ("(no name)" for an empty name; parts the file does not give are
// left out).
std::string ExportStatusText(const ExportFacts& facts);

// The lines of the Exported creature window's summary, label and value, in order: Name, Moniker,
// Sex, Genus, Variant, Life stage, Age, Pregnant, World, Exported, Game.
std::vector<std::pair<std::string, std::string>> ExportSummary(const ExportedCreature& creature);

// One row of the history list.
struct HistoryRow {
  int Index = 0;
  std::string Event;      // "Born", "Photographed", ...
  std::string Date;       // local time
  std::string LifeStage;  // "adult"; empty before hatching
  std::string World;
  std::string Creatures;  // the monikers the event names, with their roles ("mother 035-twig-…")
  std::string Note;       // the player's text
};
std::vector<HistoryRow> ExportHistoryRows(const CreatureHistory& history);
// "and 371285 more events not read" after the rows of a history whose events beyond the first
// kHistoryEventsKept were stepped over; empty for any other.
std::string EventsNotReadText(const CreatureHistory& history);

// The caption of a photo: "Event 3: Photographed, baby, 2001-07-10 22:00:04" (what the history
// says of the event that took it); "Named by no event: <block name>" for a photo no event names.
std::string PhotoCaption(const ExportedCreature& creature, const ExportPhoto& photo);
// The file name a photo is saved under: "<name or moniker>-event-<k>.png", and for the photos no
// event names "<name or moniker>-unnamed-<n>.png", n counting them from 1 in the creature's order.
std::string PhotoFileName(const ExportedCreature& creature, const ExportPhoto& photo);

// The sex and variant the file gives for drawing; no sex when it is neither male nor female, so
// that the user is asked. The variant is 1 when the file gives none in 1..8.
struct ExportChoice {
  std::optional<Sex> sex;
  int variant = 1;
};
ExportChoice ExportDrawingChoice(const ExportFacts& facts);

}  // namespace kav
