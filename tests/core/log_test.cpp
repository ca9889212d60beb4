/*
 * Drives a Log with messages, options and settings stores, then checks what came out: the items a
 * recording window received, the text of a log file in a temporary folder, and the beeps counted
 * by fake services. LogFixture ties these together and hands its view to the Log through a
 * provider callback, so a test sets Options() first, sends with dLog and then reads the results.
 * The fake clock gives 12:34:56 until a test changes timeText, which is why so many expected lines
 * carry that time. The settings tests use an in-memory store to check which keys are written, in
 * what order, and how stored texts change the options.
 */
#include "core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/fakes.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::FakeServices;
using kavtest::ReadWholeFile;
using kavtest::TempDir;

// A window that remembers what it was asked to show.
struct Item {
  std::string message;
  std::string time;
  int32_t level;
  // Needed so that a whole vector of items can be compared in one EXPECT_EQ.
  bool operator==(const Item&) const = default;
};

class RecordingView : public LogView {
 public:
  void AddLogItem(const std::string& message, const std::string& time, int32_t level) override {
    items.push_back({message, time, level});
  }
  void PopUp() override { ++popUps; }
  std::vector<Item> items;
  int popUps = 0;
};

// A log writing into a temporary folder, with a window created on the first message.
struct LogFixture {
  explicit LogFixture(std::filesystem::path file = {})
      : logFile(file.empty() ? dir.path() / "kavelstrum.log" : std::move(file)), log(services, logFile) {
    // The callback captures this, so it is tied to the fixture's address: a fixture must not be
    // copied or moved while its log may still call it.
    log.SetViewProvider([this]() -> LogView* {
      ++providerCalls;
      return &view;
    });
  }
  // A missing file reads as empty text, so a test can expect "" when nothing was recorded, whether
  // or not the file was created.
  std::string FileText() const { return std::filesystem::exists(logFile) ? ReadWholeFile(logFile) : ""; }

  // Members are built in this order: logFile's initialiser reads dir, and log's takes services and
  // logFile, so dir and services must stay above them. Destruction runs backwards, so log goes
  // before the view, services and folder it relies on.
  TempDir dir;
  FakeServices services;
  RecordingView view;
  int providerCalls = 0;
  std::filesystem::path logFile;
  Log log;
};

// Detailed is on in a default LogOptions, so it is cleared first; otherwise OnlyLevel(1) would
// leave two buttons selected. A value outside 1 to 4 selects no button, and PopupOnErrors keeps
// its default.
LogOptions OnlyLevel(int which) {
  LogOptions o;
  o.Detailed = false;
  if (which == 1) o.Error = true;
  if (which == 2) o.Init = true;
  if (which == 3) o.Basic = true;
  if (which == 4) o.Detailed = true;
  return o;
}

// With several buttons set the lowest number wins: Init with Detailed gives 2, and all four give
// 1.
TEST(LogFormatTest, FilterTakesTheFirstSelectedButtonInErrorInitBasicDetailedOrder) {
  struct Case {
    bool error, init, basic, detailed;
    int32_t filter;
  };
  const Case cases[] = {
      {false, false, false, false, 0}, {true, false, false, false, 1}, {false, true, false, false, 2},
      {false, false, true, false, 3},  {false, false, false, true, 4}, {true, true, true, true, 1},
      {false, true, false, true, 2},   {false, false, true, true, 3},  {true, false, false, true, 1},
  };
  for (const Case& c : cases) {
    LogOptions o;
    o.Error = c.error, o.Init = c.init, o.Basic = c.basic, o.Detailed = c.detailed;
    EXPECT_EQ(FilterValue(o), c.filter) << c.error << c.init << c.basic << c.detailed;
  }
  EXPECT_EQ(FilterValue(LogOptions{}), 4) << "Detailed is the design default";
}

TEST(LogFormatTest, LevelColoursAndFileLines) {
  EXPECT_EQ(LevelColour(0), 0x000080u);
  EXPECT_EQ(LevelColour(1), 0x800000u);
  EXPECT_EQ(LevelColour(2), 0x008000u);
  EXPECT_EQ(LevelColour(3), 0x000000u);
  EXPECT_EQ(LevelColour(4), 0x008080u);
  EXPECT_EQ(LogFileLine(2, "09:05:01", "Loading poses"), "[2] 09:05:01 Loading poses\r\n");
  // The blank after the time stays even when the message is empty.
  EXPECT_EQ(LogFileLine(0, "t", ""), "[0] t \r\n");
}

// Runs all 25 pairs of filter and level, each on a new fixture so that the call count, list and
// file start from nothing. A message passes when its level is not above the filter: with filter 2,
// levels 0 to 2 are recorded and 3 and 4 are dropped.
TEST(LogTest, EachLevelIsRecordedExactlyWhenItPassesTheFilter) {
  for (int selected = 0; selected <= 4; ++selected) {
    for (int32_t level = 0; level <= 4; ++level) {
      LogFixture f;
      f.log.Options() = OnlyLevel(selected);
      f.log.dLog(level, "message");
      bool passes = level <= selected;
      SCOPED_TRACE("filter " + std::to_string(selected) + " level " + std::to_string(level));
      EXPECT_EQ(f.providerCalls, 1) << "the window is created even for a dropped message";
      EXPECT_EQ(f.view.items.size(), passes ? 1u : 0u);
      EXPECT_EQ(f.FileText(), passes ? LogFileLine(level, "12:34:56", "message") : "");
    }
  }
}

TEST(LogTest, RecordedMessagesCarryTheTimeInListAndFile) {
  LogFixture f;
  f.services.timeText = "08:00:00";
  f.log.dLog(0, "Kavelstrum");
  // Changing the clock between two messages shows that the time is read for each message, not once
  // when the log is made.
  f.services.timeText = "08:00:01";
  f.log.dLog(4, "File not found: a04a.c16");
  EXPECT_EQ(f.view.items, (std::vector<Item>{{"Kavelstrum", "08:00:00", 0}, {"File not found: a04a.c16", "08:00:01", 4}}));
  EXPECT_EQ(f.FileText(), "[0] 08:00:00 Kavelstrum\r\n[4] 08:00:01 File not found: a04a.c16\r\n");
}

TEST(LogTest, TheFileIsAppendedToAndNeverTruncated) {
  LogFixture f;
  // Binary mode keeps "\r\n" from becoming "\r\r\n" on Windows. The temporary stream closes at the
  // end of the statement, so the old line is on disk before the log writes.
  std::ofstream(f.logFile, std::ios::binary) << "[0] yesterday Earlier run\r\n";
  f.log.dLog(2, "Loading poses");
  // A new log over the same file (the next run) keeps appending.
  Log second(f.services, f.logFile);
  // The first Log is still alive here, so the expected order also needs its line to be in the file
  // by the time its dLog returned.
  second.dLog(2, "Saving ZOrder");
  EXPECT_EQ(f.FileText(),
            "[0] yesterday Earlier run\r\n[2] 12:34:56 Loading poses\r\n[2] 12:34:56 Saving ZOrder\r\n");
}

// Beep and popup go together, so one expected count serves both. With filter 0 an error of level 1
// is dropped and stays silent; level 0 passes that same filter but is no error.
TEST(LogTest, ErrorsBeepAndPopUpOnlyWithPopupOnErrorsAndWhenTheyPassTheFilter) {
  struct Case {
    const char* name;
    bool popup;
    int selected;
    int32_t level;
    int expectedPopUps;
  };
  const Case cases[] = {
      {"error, popup on", true, 4, 1, 1},
      {"error, popup off", false, 4, 1, 0},
      {"error filtered out", true, 0, 1, 0},
      {"level 0 never pops up", true, 4, 0, 0},
      {"level 2 never pops up", true, 4, 2, 0},
      {"error only filter", true, 1, 1, 1},
  };
  for (const Case& c : cases) {
    LogFixture f;
    f.log.Options() = OnlyLevel(c.selected);
    // Must follow the assignment above, which replaces the whole options object and would put
    // PopupOnErrors back to its default.
    f.log.Options().PopupOnErrors = c.popup;
    f.log.dLog(c.level, "Load: Error 53:File not found");
    EXPECT_EQ(f.view.popUps, c.expectedPopUps) << c.name;
    EXPECT_EQ(f.services.beeps, c.expectedPopUps) << c.name;
  }
}

TEST(LogTest, WithNoButtonSelectedOnlyLevelZeroIsRecorded) {
  LogFixture f;
  f.log.Options() = OnlyLevel(0);
  // Counting down sends the four dropped levels first, so the single item also shows that earlier
  // drops do not stop a later message.
  for (int32_t level = 4; level >= 0; --level) f.log.dLog(level, "level " + std::to_string(level));
  ASSERT_EQ(f.view.items.size(), 1u);
  EXPECT_EQ(f.view.items[0].level, 0);
  EXPECT_EQ(f.FileText(), "[0] 12:34:56 level 0\r\n");
}

TEST(LogTest, AnUnwritableLogFileLosesTheLineButTheListStillGetsIt) {
  TempDir dir;
  const std::filesystem::path places[] = {
      dir.MakeDir("kavelstrum.log"),            // the log's name is taken by a folder
      dir.path() / "missing" / "kavelstrum.log",  // the folder is not there
  };
  for (const auto& place : places) {
    LogFixture f(place);
    f.log.dLog(1, "SaveBreeds: Error 75:Path/File access error");
    f.log.dLog(2, "Saving settings");
    EXPECT_EQ(f.view.items.size(), 2u) << place;
    EXPECT_EQ(f.view.popUps, 1) << place;
    // Asks for a regular file rather than mere existence, because in the first case a folder of
    // that name is there from the start.
    EXPECT_FALSE(std::filesystem::is_regular_file(place)) << place;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

// Having no view must not cost the line or the beep: both errors have level 1, so two beeps and
// two lines are expected although nothing can pop up.
TEST(LogTest, WorksWithoutAWindow) {
  TempDir dir;
  FakeServices services;
  Log log(services, dir.path() / "kavelstrum.log");
  log.dLog(1, "no window yet");  // no provider at all
  log.SetViewProvider([]() -> LogView* { return nullptr; });
  log.dLog(1, "window refused");
  EXPECT_EQ(services.beeps, 2);
  EXPECT_EQ(ReadWholeFile(dir.path() / "kavelstrum.log"),
            "[1] 12:34:56 no window yet\r\n[1] 12:34:56 window refused\r\n");
}

TEST(LogTest, ResetToDesignDefaultsGoesBackToDetailedWithPopup) {
  LogFixture f;
  // Both kinds of option are moved off their defaults first, so a reset that did nothing would
  // fail.
  f.log.Options() = OnlyLevel(1);
  f.log.Options().PopupOnErrors = false;
  f.log.ResetToDesignDefaults();
  EXPECT_EQ(f.log.Options(), LogOptions{});
  EXPECT_TRUE(f.log.Options().Detailed);
  EXPECT_TRUE(f.log.Options().PopupOnErrors);
}

// Remembers the order in which keys were written.
class OrderRecordingStore : public MemorySettingsStore {
 public:
  void SaveSetting(const std::string& section, const std::string& key, const std::string& value) override {
    // Noted before the base class stores it, since a map of values alone could not show the order
    // of the calls.
    written.push_back(section + "/" + key + "=" + value);
    MemorySettingsStore::SaveSetting(section, key, value);
  }
  std::vector<std::string> written;
};

// The popup flag is stored as 0 or 1, the buttons as True or False. Init is written before Error,
// unlike the order in which FilterValue looks at them.
TEST(LogSettingsTest, SaveWritesTheFiveKeysInOrder) {
  LogFixture f;
  f.log.Options() = OnlyLevel(3);
  f.log.Options().PopupOnErrors = false;
  OrderRecordingStore store;
  f.log.SaveLogSettings(store);
  EXPECT_EQ(store.written, (std::vector<std::string>{"Log/PopupOnErrors=0", "Log/Init=False", "Log/Error=False",
                                                     "Log/Basic=True", "Log/Detailed=False"}));
}

TEST(LogSettingsTest, RoundTripThroughTheStore) {
  for (int selected = 0; selected <= 4; ++selected) {
    for (bool popup : {false, true}) {
      LogFixture writer;
      writer.log.Options() = OnlyLevel(selected);
      writer.log.Options().PopupOnErrors = popup;
      MemorySettingsStore store;
      writer.log.SaveLogSettings(store);

      // A second fixture starts from the defaults, so the store is the only link to the writer.
      // Selection 0 comes back right only if Detailed is stored as False and that False is
      // applied.
      LogFixture reader;
      reader.log.LoadLogSettings(store);
      EXPECT_EQ(reader.log.Options(), writer.log.Options()) << selected << popup;
    }
  }
}

// A stored True selects its button and deselects the others, so the last True wins: Init, Error
// and Basic together end as Basic alone, whereas FilterValue would pick Error from the same three.
// An absent or unreadable text changes nothing.
TEST(LogSettingsTest, LoadingFollowsTheButtonsInInitErrorBasicDetailedOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> stored;
    LogOptions before;
    LogOptions expected;
  };
  // Needed as a separate value because {} in the rows means the defaults, with Detailed on.
  LogOptions none = OnlyLevel(0);
  const Case cases[] = {
      {"empty store keeps the design defaults", {}, {}, {}},
      {"empty store keeps what the controls hold", {}, OnlyLevel(3), OnlyLevel(3)},
      {"several true: the last in order wins", {{"Init", "True"}, {"Error", "True"}, {"Basic", "True"}}, {}, OnlyLevel(3)},
      {"Error after Init wins", {{"Init", "True"}, {"Error", "True"}}, {}, OnlyLevel(1)},
      {"Init alone clears the default Detailed", {{"Init", "True"}}, {}, OnlyLevel(2)},
      {"all false selects none",
       {{"Init", "False"}, {"Error", "False"}, {"Basic", "False"}, {"Detailed", "False"}}, {}, none},
      {"Detailed false alone selects none", {{"Detailed", "False"}}, {}, none},
      {"unreadable text keeps the current state", {{"Detailed", "maybe"}}, {}, {}},
  };
  for (const Case& c : cases) {
    MemorySettingsStore store;
    for (const auto& [key, value] : c.stored) store.SaveSetting("Log", key, value);
    LogFixture f;
    f.log.Options() = c.before;
    f.log.LoadLogSettings(store);
    EXPECT_EQ(f.log.Options(), c.expected) << c.name;
  }
}

// The rows with a stored number start from the opposite of the expected value, so a load that did
// nothing would fail. An absent key keeps either state.
TEST(LogSettingsTest, PopupOnErrorsIsANumberNonzeroMeaningChecked) {
  struct Case {
    const char* stored;  // nullptr: absent
    bool before;
    bool expected;
  };
  const Case cases[] = {{"0", true, false}, {"1", false, true}, {"-1", false, true},
                        {nullptr, true, true}, {nullptr, false, false}};
  for (const Case& c : cases) {
    MemorySettingsStore store;
    if (c.stored) store.SaveSetting("Log", "PopupOnErrors", c.stored);
    LogFixture f;
    f.log.Options().PopupOnErrors = c.before;
    f.log.LoadLogSettings(store);
    EXPECT_EQ(f.log.Options().PopupOnErrors, c.expected) << (c.stored ? c.stored : "absent") << c.before;
  }
}

// The default filter 4 lets "before" through; loading Error lowers it to 1, which drops "after" at
// level 2 but not the error. Lines already written stay.
TEST(LogSettingsTest, LoadedLevelsTakeEffectFromTheNextMessage) {
  LogFixture f;
  MemorySettingsStore store;
  store.SaveSetting("Log", "Error", "True");
  f.log.dLog(2, "before");
  f.log.LoadLogSettings(store);
  f.log.dLog(2, "after");
  f.log.dLog(1, "error after");
  EXPECT_EQ(f.FileText(), "[2] 12:34:56 before\r\n[1] 12:34:56 error after\r\n");
}

}  // namespace
}  // namespace kav
