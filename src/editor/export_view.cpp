/*
 * Turns the facts, history and photos of an exported creature into the texts shown for it, and
 * picks the sex and variant to draw it with. No state is kept between calls. Summary, status line,
 * history rows and captions share the same helpers for names and times, so a value reads alike
 * wherever it appears. Numbers outside the known names are shown as numbers instead of being
 * refused.
 */
#include "editor/export_view.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace kav {

namespace {

// The position in each table is the number stored for the genus or life stage, so the order must
// not change.
constexpr std::array<const char*, 4> kGenusNames = {"norn", "grendel", "ettin", "geat"};
constexpr std::array<const char*, 7> kStageNames = {"baby", "child", "adolescent", "youth", "adult", "old", "senile"};

// Formats a time in local time or UTC. The Windows functions take their arguments in the opposite
// order and return 0 on success, where the POSIX ones return a pointer. A time the system cannot
// convert comes back as its plain number of seconds. A format whose result exceeds the 64 byte
// buffer would give an empty text, as strftime then returns 0.
std::string TimeText(int64_t unixSeconds, bool local, const char* format) {
  const std::time_t time = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
#ifdef _WIN32
  const bool ok = (local ? localtime_s(&parts, &time) : gmtime_s(&parts, &time)) == 0;
#else
  const bool ok = (local ? localtime_r(&time, &parts) : gmtime_r(&time, &parts)) != nullptr;
#endif
  if (!ok) return std::to_string(unixSeconds);
  char text[64];
  const size_t length = std::strftime(text, sizeof text, format, &parts);
  return std::string(text, length);
}

// The roles of the two monikers an event names, by its type.
std::pair<const char*, const char*> Roles(uint32_t type) {
  // The first role belongs to Moniker1, the second to Moniker2. An empty role means that moniker
  // is shown without a label.
  switch (type) {
    case kEventConceived:
    case kEventBorn: return {"mother", "father"};
    case kEventSpliced: return {"source", "source"};
    case kEventEngineered: return {"", "genome"};
    case kEventBecamePregnant: return {"child", "father"};
    case kEventImpregnated: return {"child", "mother"};
    case kEventChildBorn: return {"child", "other parent"};
    case kEventLaidByMother: return {"mother", ""};
    case kEventLaidEgg: return {"egg", ""};
    case kEventCloned: return {"source", ""};
    case kEventCloneSource: return {"clone", ""};
    default: return {"", ""};
  }
}

}  // namespace

std::string GenusName(int genus) {
  if (genus >= 0 && genus < static_cast<int>(kGenusNames.size())) return kGenusNames[static_cast<size_t>(genus)];
  return "genus " + std::to_string(genus);
}

std::string LifeStageName(int stage) {
  if (stage >= 0 && stage < static_cast<int>(kStageNames.size())) return kStageNames[static_cast<size_t>(stage)];
  return "stage " + std::to_string(stage);
}

std::string ExportSexName(int gender) {
  if (gender == 1) return "male";
  if (gender == 2) return "female";
  if (gender == 0) return "unknown";
  return "sex " + std::to_string(gender);
}

std::string GameTimeText(int64_t ticks) {
  // A tick counts as 50 ms. Multiplying before dividing keeps the ticks that make up less than a
  // second: 108000 ticks are 5400 s, or 90 minutes, shown as "1 h 30 min". Negative ages count as
  // 0.
  const int64_t minutes = ticks < 0 ? 0 : ticks * 50 / 1000 / 60;
  if (minutes < 60) return std::to_string(minutes) + " min";
  char text[48];
  std::snprintf(text, sizeof text, "%lld h %02lld min", static_cast<long long>(minutes / 60),
                static_cast<long long>(minutes % 60));
  return text;
}

std::string LocalTimeText(int64_t unixSeconds) { return TimeText(unixSeconds, true, "%Y-%m-%d %H:%M:%S"); }

// The format ends in a literal Z, which is true only for UTC, hence false for local.
std::string UtcIsoText(int64_t unixSeconds) { return TimeText(unixSeconds, false, "%Y-%m-%dT%H:%M:%SZ"); }

std::string ExportStatusText(const ExportFacts& facts) {
  std::string text = facts.Name.empty() ? "(no name)" : facts.Name;
  std::string what;
  // Gender 0 is left out here, though the summary prints "unknown". Separators are added only
  // after earlier text, giving "female norn, adult" in full but just "adult" when the stage alone
  // is known.
  if (facts.Gender != 0) what = ExportSexName(facts.Gender);
  if (facts.Genus) what += (what.empty() ? "" : " ") + GenusName(*facts.Genus);
  if (facts.LifeStage) what += (what.empty() ? "" : ", ") + LifeStageName(*facts.LifeStage);
  return what.empty() ? text : text + " \u2014 " + what;
}

std::vector<std::pair<std::string, std::string>> ExportSummary(const ExportedCreature& creature) {
  const ExportFacts& facts = creature.Facts;
  // The trailing underscore is needed because "or" is an operator word in C++.
  auto or_ = [](const std::optional<int>& value, std::string (*name)(int)) {
    return value ? name(*value) : std::string("not given");
  };
  std::vector<std::pair<std::string, std::string>> lines = {
      {"Name", facts.Name.empty() ? "(no name)" : facts.Name},
      {"Moniker", creature.Moniker},
      {"Sex", ExportSexName(facts.Gender)},
      {"Genus", or_(facts.Genus, GenusName)},
      {"Variant", facts.Variant ? std::to_string(*facts.Variant) : "not given"},
      {"Life stage", or_(facts.LifeStage, LifeStageName)},
      {"Age", facts.AgeTicks ? GameTimeText(*facts.AgeTicks) + " (" + std::to_string(*facts.AgeTicks) + " ticks)"
                             : "not given"},
      {"Pregnant", !facts.Pregnancy ? "not given" : *facts.Pregnancy == 0 ? "no" : "yes (" + std::to_string(*facts.Pregnancy) + ")"},
      {"World", facts.WorldName + (facts.WorldUid.empty() ? "" : " (" + facts.WorldUid + ")")},
      {"Exported", facts.ExportedAt ? LocalTimeText(*facts.ExportedAt) : "not given"},
      {"Game", creature.DockingStation ? "Docking Station" : "Creatures 3"},
  };
  return lines;
}

std::vector<HistoryRow> ExportHistoryRows(const CreatureHistory& history) {
  std::vector<HistoryRow> rows;
  rows.reserve(history.Events.size());
  for (size_t i = 0; i < history.Events.size(); ++i) {
    const HistoryEvent& event = history.Events[i];
    HistoryRow row;
    row.Index = static_cast<int>(i);
    row.Event = HistoryEventName(event.Type);
    row.Date = LocalTimeText(event.RealTime);
    // A negative life stage leaves the column blank.
    if (event.LifeStage >= 0) row.LifeStage = LifeStageName(event.LifeStage);
    row.World = event.WorldName;
    const auto [first, second] = Roles(event.Type);
    // Pairs each role with a pointer to its moniker. An empty moniker is skipped along with its
    // role, so a birth with only the second one known reads "father X", without a leading comma.
    for (const auto& [role, moniker] : {std::pair{first, &event.Moniker1}, std::pair{second, &event.Moniker2}}) {
      if (moniker->empty()) continue;
      if (!row.Creatures.empty()) row.Creatures += ", ";
      row.Creatures += (*role ? std::string(role) + " " : std::string()) + *moniker;
    }
    row.Note = event.UserText;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string EventsNotReadText(const CreatureHistory& history) {
  if (history.EventsNotRead == 0) return {};
  return "and " + std::to_string(history.EventsNotRead) + " more event" + (history.EventsNotRead == 1 ? "" : "s") +
         " not read";
}

std::string PhotoCaption(const ExportedCreature& creature, const ExportPhoto& photo) {
  if (!photo.EventIndex) return "Named by no event: " + photo.BlockName;
  const int index = *photo.EventIndex;
  std::string caption = "Event " + std::to_string(index);
  // The index comes from the photo and the history may be absent or shorter, so it is checked
  // first. When it does not fit, the caption stays at "Event 12".
  if (creature.History && index >= 0 && static_cast<size_t>(index) < creature.History->Events.size()) {
    const HistoryEvent& event = creature.History->Events[static_cast<size_t>(index)];
    caption += ": " + HistoryEventName(event.Type);
    if (event.LifeStage >= 0) caption += ", " + LifeStageName(event.LifeStage);
    caption += ", " + LocalTimeText(event.RealTime);
  }
  return caption;
}

std::string PhotoFileName(const ExportedCreature& creature, const ExportPhoto& photo) {
  std::string base = creature.Facts.Name.empty() ? creature.Moniker : creature.Facts.Name;
  // Replaces the characters Windows forbids in file names, so "A/B?" becomes "A_B_". The cast
  // matters where char is signed: bytes of UTF-8 letters would otherwise be negative and pass for
  // control characters.
  for (char& c : base) {
    if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|' ||
        static_cast<unsigned char>(c) < 0x20) {
      c = '_';
    }
  }
  // Catches an empty name and moniker, and the two names that mean folders.
  if (base.empty() || base == "." || base == "..") base = "creature";
  if (photo.EventIndex) return base + "-event-" + std::to_string(*photo.EventIndex) + ".png";
  int unnamed = 0;
  for (const ExportPhoto& other : creature.Photos) {
    if (!other.EventIndex) ++unnamed;
    // Counts the photos without an event up to this one, which keeps their file names apart: the
    // second gets "-unnamed-2". The match is by address, so `photo` must be an element of
    // creature.Photos; a copy would get the total count.
    if (&other == &photo) break;
  }
  return base + "-unnamed-" + std::to_string(unnamed) + ".png";
}

// Sets only what the facts state within range. An unknown sex, or a variant missing or outside
// 1..kCreatureVariants, leaves the default of ExportChoice.
ExportChoice ExportDrawingChoice(const ExportFacts& facts) {
  ExportChoice choice;
  if (facts.Gender == 1) choice.sex = Sex::Male;
  if (facts.Gender == 2) choice.sex = Sex::Female;
  if (facts.Variant && *facts.Variant >= 1 && *facts.Variant <= kCreatureVariants) choice.variant = *facts.Variant;
  return choice;
}

}  // namespace kav
