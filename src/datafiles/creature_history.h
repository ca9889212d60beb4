// The history of an exported creature (its GLST block, inside the game's archive wrapper): a
// header (format 12 for Creatures 3, 39 for Docking Station; the moniker, the name, gender, genus
// and variant), the life events in order (conceived, born, aged, photographed, exported ...),
// then the point mutations and crossover points of its conception. Every count and length is
// checked against what is left before it is used; text turns into UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/creatures_archive.h"

namespace kav {

inline constexpr uint32_t kHistoryVersionC3 = 12;
inline constexpr uint32_t kHistoryVersionDockingStation = 39;
// The fewest bytes an event takes: five numbers and six string lengths (Docking Station: one
// string and two numbers more).
inline constexpr size_t kHistoryEventMinBytesC3 = 44;
inline constexpr size_t kHistoryEventMinBytesDockingStation = 56;
// The most events kept: the rest are stepped over (checked, so that the counts after them are
// found) and only counted. No creature lives that long; a crafted history of a few kilobytes that
// unpacks to hundreds of thousands of empty events takes no more memory than these.
inline constexpr uint32_t kHistoryEventsKept = 10000;

// Event types the game writes; others (custom ones from 100 on) are kept as numbers.
enum HistoryEventType : uint32_t {
  kEventConceived = 0,
  kEventSpliced = 1,
  kEventEngineered = 2,
  kEventBorn = 3,
  kEventAged = 4,
  kEventExported = 5,
  kEventImported = 6,
  kEventDied = 7,
  kEventBecamePregnant = 8,
  kEventImpregnated = 9,
  kEventChildBorn = 10,
  kEventLaidByMother = 11,
  kEventLaidEgg = 12,
  kEventPhotographed = 13,
  kEventCloned = 14,
  kEventCloneSource = 15,
  kEventWarpedOut = 16,
  kEventWarpedIn = 17,
};

// "Conceived", "Born", ... ; "Custom event 104" for a type the game does not name.
std::string HistoryEventName(uint32_t type);

struct HistoryEvent {
  uint32_t Type = 0;
  uint32_t WorldTick = 0;
  int32_t AgeTicks = 0;    // -1 before hatching
  uint32_t RealTime = 0;   // Unix seconds, UTC
  int32_t LifeStage = 0;   // 0..6; -1 before hatching
  std::string Moniker1;    // a creature the event names (parent, child, source), or empty
  std::string Moniker2;
  std::string UserText;    // the player's note
  std::string Photo;       // "<moniker>-<index>" of a photographed event, or empty
  std::string WorldName;
  std::string WorldUid;
  // Docking Station only, when its events carry them.
  std::string NetworkUser;
  uint32_t Unknown1 = 0;
  uint32_t Unknown2 = 0;
  bool operator==(const HistoryEvent&) const = default;
};

struct CreatureHistory {
  uint32_t Version = kHistoryVersionC3;
  std::string Moniker;
  std::string MonikerAgain;
  std::string Name;
  uint32_t Gender = 0;  // 1 male, 2 female
  uint32_t Genus = 0;   // counted from 0: 0 norn .. 3 geat
  uint32_t Variant = 0;
  std::vector<HistoryEvent> Events;  // the first kHistoryEventsKept of them
  uint32_t EventsNotRead = 0;        // the events after those, stepped over
  uint32_t PointMutations = 0;
  uint32_t CrossoverPoints = 0;
  // Docking Station: whether its events were read with the network user and the two numbers
  // after them (sources disagree; both layouts are read).
  bool NetworkFields = false;
  bool IsDockingStation() const { return Version == kHistoryVersionDockingStation; }
  bool operator==(const CreatureHistory&) const = default;
};

struct HistoryReadResult {
  std::optional<CreatureHistory> history;
  std::string error;  // one line; empty when the history was read
  size_t unwrappedBytes = 0;  // what the archive's stream unpacked to (0 for data already unwrapped)
};

// The history from the archive's contents (after the wrapper). A Creatures 3 history must end
// right after the crossover count; whatever follows it in a Docking Station history is ignored.
HistoryReadResult ReadCreatureHistory(std::string_view archived);

// The history from a GLST block's unpacked data: the wrapper unwrapped into at most `cap` bytes
// (data that starts with the format number instead of the wrapper is taken as already unwrapped),
// then read.
HistoryReadResult ReadHistoryBlock(std::string_view data, size_t cap = kCreaturesArchiveMaxBytes);

}  // namespace kav
