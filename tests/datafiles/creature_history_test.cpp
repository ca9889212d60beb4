#include "datafiles/creature_history.h"

#include <gtest/gtest.h>

#include <string>

#include "support/pray_writer.h"

namespace kav {
namespace {

using kavtest::ArchiveWrap;
using kavtest::EventSpec;
using kavtest::HistoryBytes;
using kavtest::HistorySpec;
using kavtest::U32;

HistorySpec Lilo() {
  HistorySpec spec;
  spec.moniker = "063-wind-gvqyh-ul36x-6hf64-rdnl2";
  spec.name = "lilo";
  spec.events = {
      {.type = 0, .tick = 35080, .age = -1, .time = 994798218, .stage = -1,
       .moniker1 = "035-twig-2vnfm-3f4pj-gysnb-myysz", .moniker2 = "062-fern-c8844-tujrj-wx7bn-cpbvv",
       .worldName = "ttessstt", .worldUid = "ship-dnc82-j445m-jmmma-dellt"},
      {.type = 13, .tick = 39238, .age = 104, .time = 994798804, .stage = 0, .userText = "Fir\xE9",
       .photo = "063-wind-gvqyh-ul36x-6hf64-rdnl2-1", .worldName = "ttessstt"},
      {.type = 104, .tick = 1, .age = 2, .time = 3, .stage = 4},
      {.type = 5, .tick = 203183, .age = 69524, .time = 998726076, .stage = 4, .worldName = "stinky"},
  };
  return spec;
}

TEST(CreatureHistoryTest, EveryFieldOfEveryEventIsRead) {
  const HistoryReadResult read = ReadHistoryBlock(ArchiveWrap(HistoryBytes(Lilo())));
  ASSERT_TRUE(read.history) << read.error;
  const CreatureHistory& history = *read.history;
  EXPECT_FALSE(history.IsDockingStation());
  EXPECT_EQ(history.Moniker, "063-wind-gvqyh-ul36x-6hf64-rdnl2");
  EXPECT_EQ(history.MonikerAgain, history.Moniker);
  EXPECT_EQ(history.Name, "lilo");
  EXPECT_EQ(history.Gender, 2u);
  EXPECT_EQ(history.Genus, 0u);
  EXPECT_EQ(history.Variant, 4u);
  EXPECT_EQ(history.PointMutations, 21u);
  EXPECT_EQ(history.CrossoverPoints, 14u);
  ASSERT_EQ(history.Events.size(), 4u);
  const HistoryEvent& conceived = history.Events[0];
  EXPECT_EQ(conceived.Type, kEventConceived);
  EXPECT_EQ(conceived.WorldTick, 35080u);
  EXPECT_EQ(conceived.AgeTicks, -1);
  EXPECT_EQ(conceived.LifeStage, -1);
  EXPECT_EQ(conceived.RealTime, 994798218u);
  EXPECT_EQ(conceived.Moniker1, "035-twig-2vnfm-3f4pj-gysnb-myysz");
  EXPECT_EQ(conceived.Moniker2, "062-fern-c8844-tujrj-wx7bn-cpbvv");
  EXPECT_EQ(conceived.WorldUid, "ship-dnc82-j445m-jmmma-dellt");
  EXPECT_EQ(history.Events[1].Photo, "063-wind-gvqyh-ul36x-6hf64-rdnl2-1");
  EXPECT_EQ(history.Events[1].UserText, "Fir\xC3\xA9");  // Windows-1252 into UTF-8
  // A custom type is read whole, and the events after it stay in place.
  EXPECT_EQ(history.Events[2].Type, 104u);
  EXPECT_EQ(HistoryEventName(104), "Custom event 104");
  EXPECT_EQ(history.Events[3].WorldName, "stinky");
  EXPECT_EQ(HistoryEventName(kEventExported), "Exported");
  EXPECT_EQ(HistoryEventName(kEventImported), "Imported");
  EXPECT_EQ(HistoryEventName(kEventBecamePregnant), "Became pregnant");

  // Already unwrapped data is read too.
  const HistoryReadResult plain = ReadHistoryBlock(HistoryBytes(Lilo()));
  ASSERT_TRUE(plain.history) << plain.error;
  EXPECT_EQ(*plain.history, history);
}

// Docking Station events may or may not carry a network user and two numbers (the sources
// disagree); both are read, and what follows the two counts is left alone.
TEST(CreatureHistoryTest, DockingStationHistoriesAreReadWithOrWithoutTheNetworkFields) {
  for (const bool fields : {true, false}) {
    HistorySpec spec = Lilo();
    spec.version = 39;
    spec.networkFields = fields;
    spec.events[1].networkUser = "player";
    spec.after = U32(0) + U32(1) + kavtest::GameString("warp");
    const HistoryReadResult read = ReadHistoryBlock(ArchiveWrap(HistoryBytes(spec)));
    ASSERT_TRUE(read.history) << fields << ": " << read.error;
    EXPECT_TRUE(read.history->IsDockingStation());
    EXPECT_EQ(read.history->NetworkFields, fields);
    ASSERT_EQ(read.history->Events.size(), 4u);
    EXPECT_EQ(read.history->Events[1].NetworkUser, fields ? "player" : "");
    EXPECT_EQ(read.history->Events[3].WorldName, "stinky");
    EXPECT_EQ(read.history->CrossoverPoints, 14u);
  }
}

// A history of a few kilobytes can unpack to hundreds of thousands of empty events: the first
// ones are kept, the rest are read through (so that the counts after them are found, and the end
// checked) and only counted. Docking Station histories, read in either layout, alike.
TEST(CreatureHistoryTest, EventsBeyondTheCapAreCountedNotKept) {
  for (const uint32_t version : {12u, 39u}) {
    HistorySpec spec = Lilo();
    spec.version = version;
    spec.events.resize(kHistoryEventsKept + 7, EventSpec{.type = 4, .stage = 3});
    spec.events.back() = EventSpec{.type = 5, .stage = 6, .worldName = "last"};
    const HistoryReadResult read = ReadHistoryBlock(ArchiveWrap(HistoryBytes(spec)));
    ASSERT_TRUE(read.history) << version << ": " << read.error;
    EXPECT_EQ(read.history->Events.size(), kHistoryEventsKept) << version;
    EXPECT_EQ(read.history->EventsNotRead, 7u) << version;
    EXPECT_EQ(read.history->Events[3].WorldName, "stinky");
    EXPECT_EQ(read.history->PointMutations, 21u);
    EXPECT_EQ(read.history->CrossoverPoints, 14u);
  }
  // At the cap exactly, nothing is left out.
  HistorySpec full = Lilo();
  full.events.resize(kHistoryEventsKept);
  const HistoryReadResult read = ReadCreatureHistory(HistoryBytes(full));
  ASSERT_TRUE(read.history) << read.error;
  EXPECT_EQ(read.history->Events.size(), kHistoryEventsKept);
  EXPECT_EQ(read.history->EventsNotRead, 0u);
  // Events past the cap are read all the same: one cut short is still a damaged history.
  HistorySpec cut = Lilo();
  cut.events.resize(kHistoryEventsKept + 3);
  const std::string bytes = HistoryBytes(cut);
  EXPECT_FALSE(ReadCreatureHistory(bytes.substr(0, bytes.size() - 20)).history);
}

TEST(CreatureHistoryTest, DamagedHistoriesAreRefused) {
  const std::string good = HistoryBytes(Lilo());
  HistorySpec hugeCount = Lilo();
  hugeCount.events.clear();
  std::string countTooLarge = HistoryBytes(hugeCount);
  // The event count sits right before the two counts when there are no events.
  countTooLarge.replace(countTooLarge.size() - 12, 4, U32(3));
  struct Case {
    const char* what;
    std::string data;
    const char* error;
  } cases[] = {
      {"an unknown format", ArchiveWrap(U32(13) + good.substr(4)), "unknown format 13"},
      {"a second number other than 1", U32(12) + U32(2) + good.substr(8), "not 1"},
      {"a header cut short", good.substr(0, 20), "inside its header"},
      {"more events than bytes", countTooLarge, "claims 3 events"},
      {"an event cut short", good.substr(0, good.size() - 60), "ends inside event 3"},
      {"bytes after a Creatures 3 history", good + "xx", "followed by 2 bytes"},
      {"no counts after the events", good.substr(0, good.size() - 8), "before its mutation counts"},
      {"neither archive nor history", "Creatures Evolution", "archive text"},
  };
  for (const Case& c : cases) {
    const HistoryReadResult read = ReadHistoryBlock(c.data);
    EXPECT_FALSE(read.history) << c.what;
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.what << ": " << read.error;
  }
}

}  // namespace
}  // namespace kav
