/*
 * Turns the bytes of a creature's history into a CreatureHistory or a one-line reason for refusing
 * them. ReadHistoryBlock removes the archive wrapper where there is one and passes the contents to
 * ReadCreatureHistory. That reads the header in file order and leaves the events and the closing
 * counts to ReadEvents, which tries one event layout per call. A history reaches the result only
 * once its last needed number has been read, so callers never see half of one.
 */
#include "datafiles/creature_history.h"

#include <algorithm>
#include <array>

#include "datafiles/byte_cursor.h"
#include "datafiles/creatures_archive.h"
#include "datafiles/game_text.h"

namespace kav {

std::string HistoryEventName(uint32_t type) {
  // The type number is the index, so the order must follow HistoryEventType: 7 gives "Died", and
  // 18, the first number past the end, gives "Custom event 18".
  static constexpr std::array<const char*, 18> kNames = {
      "Conceived",         "Spliced",        "Engineered",      "Born",           "Aged",
      "Exported",          "Imported",       "Died",            "Became pregnant", "Made another pregnant",
      "Child born",        "Laid by mother", "Laid an egg",     "Photographed",   "Cloned",
      "Clone source",      "Warped out",     "Warped in"};
  if (type < kNames.size()) return kNames[type];
  return "Custom event " + std::to_string(type);
}

namespace {

// Reads the events and the two counts after them, with or without the Docking Station's network
// fields; the events after the first kHistoryEventsKept are read as well but only counted. False
// with the reason when the bytes do not hold them.
bool ReadEvents(ByteCursor in, uint32_t count, bool networkFields, CreatureHistory& history, ByteCursor& after,
                std::string& error) {
  const size_t least = networkFields ? kHistoryEventMinBytesDockingStation : kHistoryEventMinBytesC3;
  // Dividing avoids the overflow that count times least could bring where size_t has 32 bits. With
  // 100 bytes left and 44 per event, 100 / 44 is 2, so a count of 3 is refused before the loop
  // starts.
  if (count > in.Remaining() / least) {
    error = "the history claims " + std::to_string(count) + " events, more than its " +
            std::to_string(in.Remaining()) + " bytes can hold";
    return false;
  }
  std::vector<HistoryEvent> events;
  events.reserve(std::min(count, kHistoryEventsKept));
  for (uint32_t i = 0; i < count; ++i) {
    const bool kept = i < kHistoryEventsKept;
    HistoryEvent event;
    const std::optional<uint32_t> type = in.U32(), tick = in.U32();
    const std::optional<int32_t> age = in.S32();
    const std::optional<uint32_t> time = in.U32();
    const std::optional<int32_t> stage = in.S32();
    bool ok = type && tick && age && time && stage;
    std::string* const texts[] = {&event.Moniker1,  &event.Moniker2,  &event.UserText,
                                  &event.Photo,     &event.WorldName, &event.WorldUid};
    for (std::string* text : texts) {
      // Once a read fails, ok stays false and the remaining strings are skipped, so a later
      // success cannot hide the failure.
      const std::optional<std::string_view> read = ok ? in.String() : std::nullopt;
      ok = read.has_value();
      if (ok && kept) *text = TextFromGame(*read);
    }
    if (ok && networkFields) {
      const std::optional<std::string_view> user = in.String();
      const std::optional<uint32_t> one = user ? in.U32() : std::nullopt;
      const std::optional<uint32_t> two = one ? in.U32() : std::nullopt;
      ok = two.has_value();
      if (ok && kept) {
        event.NetworkUser = TextFromGame(*user);
        event.Unknown1 = *one;
        event.Unknown2 = *two;
      }
    }
    if (!ok) {
      error = "the history ends inside event " + std::to_string(i);
      return false;
    }
    if (!kept) continue;
    event.Type = *type;
    event.WorldTick = *tick;
    event.AgeTicks = *age;
    event.RealTime = *time;
    event.LifeStage = *stage;
    events.push_back(std::move(event));
  }
  const std::optional<uint32_t> mutations = in.U32(), crossovers = in.U32();
  // Testing the second number covers both: if fewer than four bytes were left for the first, the
  // second fails as well.
  if (!crossovers) {
    error = "the history ends before its mutation counts";
    return false;
  }
  // history and after change only from here on, so a failed call leaves them as they were for
  // another try.
  history.Events = std::move(events);
  // Of 10003 events 10000 are kept, and this becomes 3.
  history.EventsNotRead = count - static_cast<uint32_t>(history.Events.size());
  history.PointMutations = *mutations;
  history.CrossoverPoints = *crossovers;
  history.NetworkFields = networkFields;
  after = in;
  return true;
}

}  // namespace

HistoryReadResult ReadCreatureHistory(std::string_view archived) {
  HistoryReadResult result;
  ByteCursor in(archived);
  CreatureHistory history;
  const std::optional<uint32_t> version = in.U32(), one = in.U32();
  if (!one) {
    result.error = "the history ends inside its header";
    return result;
  }
  if (*version != kHistoryVersionC3 && *version != kHistoryVersionDockingStation) {
    result.error = "the history has the unknown format " + std::to_string(*version);
    return result;
  }
  if (*one != 1) {
    result.error = "the history's second number is " + std::to_string(*one) + ", not 1";
    return result;
  }
  history.Version = *version;
  const std::optional<std::string_view> moniker = in.String();
  const std::optional<std::string_view> again = moniker ? in.String() : std::nullopt;
  const std::optional<std::string_view> name = again ? in.String() : std::nullopt;
  const std::optional<uint32_t> gender = name ? in.U32() : std::nullopt;
  const std::optional<uint32_t> genus = in.U32(), variant = in.U32(), count = in.U32();
  // gender stands for the chain of strings before it, count for the numbers after it. Both tests
  // are needed, since those numbers are read even when a string failed.
  if (!gender || !count) {
    result.error = "the history ends inside its header";
    return result;
  }
  history.Moniker = TextFromGame(*moniker);
  history.MonikerAgain = TextFromGame(*again);
  history.Name = TextFromGame(*name);
  history.Gender = *gender;
  history.Genus = *genus;
  history.Variant = *variant;

  ByteCursor after(archived);
  if (history.IsDockingStation()) {
    // Docking Station events are read with the network fields first, then without; whatever
    // follows the two counts is not needed for drawing and is left alone.
    std::string withFields;
    // ReadEvents gets its own copy of in, so the second attempt starts at the first event again.
    // If both fail, the first attempt's reason replaces the second's. With no events the two
    // layouts are alike, so the first succeeds and NetworkFields becomes true.
    if (ReadEvents(in, *count, true, history, after, withFields) ||
        ReadEvents(in, *count, false, history, after, result.error)) {
      result.history = std::move(history);
    } else {
      result.error = withFields;
    }
    return result;
  }
  if (!ReadEvents(in, *count, false, history, after, result.error)) return result;
  if (!after.AtEnd()) {
    result.error = "the history is followed by " + std::to_string(after.Remaining()) + " bytes of something else";
    return result;
  }
  result.history = std::move(history);
  return result;
}

HistoryReadResult ReadHistoryBlock(std::string_view data, size_t cap) {
  if (!IsCreaturesArchive(data)) {
    // Already unwrapped: it starts with a format number the history knows.
    ByteCursor first(data);
    const std::optional<uint32_t> version = first.U32();
    if (version && (*version == kHistoryVersionC3 || *version == kHistoryVersionDockingStation)) {
      return ReadCreatureHistory(data);
    }
  }
  HistoryReadResult result;
  std::string error;
  const std::optional<std::string> archived = UnwrapCreaturesArchive(data, error, cap);
  if (!archived) {
    result.error = "the history: " + error;
    return result;
  }
  result = ReadCreatureHistory(*archived);
  // Set after the assignment above, which replaces the whole result, and also when the history was
  // refused, so ReadHistory can charge the unpacked bytes to its budget either way.
  result.unwrappedBytes = archived->size();
  return result;
}

}  // namespace kav
