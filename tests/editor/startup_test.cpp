/*
 * Runs the editor's start, rescan and shutdown sequences from end to end without real windows, and
 * checks what they ask of the windows, log, settings store and disk. A fixture builds a small game
 * folder and a program folder in temporary places, and a fake host answers the sequence's
 * questions and notes most calls in one event list. A log sink adds the messages of levels 0 to 2
 * to that list, so the order of window calls, log lines and splash captions can be compared as one
 * sequence. Tests that need a second start share the settings store and the program folder with
 * the first but use a fresh state, so what carries over comes from stored settings and cache
 * files. The last test leaves the sequence aside and checks how a mask limits the reset of one
 * part's settings.
 */
#include "editor/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/file_batch.h"
#include "core/path_text.h"
#include "support/att_fixtures.h"
#include "support/fakes.h"
#include "support/game_folder_builder.h"
#include "support/platform_fixture.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::FakeProgressBar;
using kavtest::FakeServices;
using kavtest::RecordingLog;
using kavtest::TempDir;

// Plays the windows: records what the sequence asks of them, in order.
class FakeHost : public StartupHost {
 public:
  ProgressBar& ShowSplash() override { Note("ShowSplash"); return splash; }
  void UnloadSplash() override { Note("UnloadSplash"); }
  void SelectFirstHair() override { Note("SelectFirstHair"); }
  // Four different values, so that a caller which mixes up the output arguments is caught when a
  // test looks at InitGX (10) and InitPY (40).
  void PanelOrigins(int32_t& gx, int32_t& gy, int32_t& px, int32_t& py) override {
    Note("PanelOrigins");
    gx = 10; gy = 20; px = 30; py = 40;
  }
  void ResetRenderTables() override { Note("ResetRenderTables"); }
  void FlushImageCache() override { Note("FlushImageCache"); }
  // Reading a check box leaves no event, and neither does setting AutoSet or AutoRedraw.
  // SetUseCache is the one box call that is noted, so adding a Note to the others would change the
  // exact sequences expected further down.
  bool UseCacheChecked() override { return useCache; }
  void SetUseCache(bool checked) override { Note("SetUseCache"); useCache = checked; }
  bool AutoSetChecked() override { return autoSet; }
  void SetAutoSet(bool checked) override { autoSet = checked; }
  bool AutoRedrawChecked() override { return autoRedraw; }
  void SetAutoRedraw(bool checked) override { autoRedraw = checked; }
  std::optional<std::string> AskGameFolder(const std::string& folder, const std::string& why) override {
    Note("AskGameFolder");
    asked.push_back(folder);
    whys.push_back(why);
    // With no answers queued the dialog counts as cancelled. A load that asks more often than a
    // test planned for therefore gets a cancel instead of waiting or looping.
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void UnloadFolderDialogs() override { Note("UnloadFolderDialogs"); }
  void ClearLogList() override { Note("ClearLogList"); }
  void LoadLogSettings() override { Note("LoadLogSettings"); }
  void UnloadLogWindow() override { Note("UnloadLogWindow"); }
  void ShowGameFolder(const std::string& folder) override { Note("ShowGameFolder"); shownFolder = folder; }
  void SetUpMainWindow(const std::string& text) override { Note("SetUpMainWindow"); caption = text; }
  void ResetPanels() override { Note("ResetPanels"); }
  void SelectAgeAndFace(int32_t a, int32_t f) override { Note("SelectAgeAndFace"); age = a; face = f; }
  void GenerateTree(const BodyPartTable& parts) override { Note("GenerateTree"); treeParts = CataloguePartCount(parts); }
  void ShowPoseList() override { Note("ShowPoseList"); }
  void ShowBreedList() override { Note("ShowBreedList"); }
  void ShowPigmentPresets() override { Note("ShowPigmentPresets"); }
  bool PopupOnErrors() override { return popup; }
  void ShowLogWindow() override { Note("ShowLogWindow"); }
  // The part editor's own reset, with the green boxes of `mask`.
  void ResetPartSettings() override {
    // The event is noted even when there is no state to reset. With a state, a real PartEditor
    // does the work, and the mask is copied at the time of the call, so a test can change it
    // between a load and a rescan.
    Note("ResetPartSettings");
    if (resetState == nullptr) return;
    PartEditor editor(*resetState, editorHost, editorServices);
    editor.Mask = mask;
    editor.ResetAll();
  }
  void SelectFirstTreeNode() override { Note("SelectFirstTreeNode"); }
  void ShowMainWindow() override { Note("ShowMainWindow"); mainVisible = true; }
  void HideMainWindow() override { Note("HideMainWindow"); mainVisible = false; }
  void UnloadWindowsForRescan() override { Note("UnloadWindowsForRescan"); }
  void UnloadWindowsForShutdown() override { Note("UnloadWindowsForShutdown"); }

  int Count(const std::string& event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
  // Gives the index of the first matching event, or -1 if there is none. The order checks start
  // from last = -1 and demand a greater index, so a missing event fails there as well as a
  // misplaced one.
  int Position(const std::string& event) const {
    auto it = std::find(events.begin(), events.end(), event);
    return it == events.end() ? -1 : static_cast<int>(it - events.begin());
  }

  // Public because the splash bar and TimelineLog write into the same list as the host's own
  // methods.
  void Note(const std::string& event) { events.push_back(event); }
  std::vector<std::string> events;
  // The splash's bar; its captions go into the events too, as "caption <text>".
  struct SplashBar : FakeProgressBar {
    // The bar keeps a reference to the host that contains it, so a copied FakeHost would have a
    // bar that still notes its captions in the original. The tests create each host in place.
    explicit SplashBar(FakeHost& owner) : host(owner) {}
    void SetCaption(const std::string& text) override {
      host.Note("caption " + text);
      FakeProgressBar::SetCaption(text);
    }
    FakeHost& host;
  } splash{*this};
  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> asked;
  std::vector<std::string> whys;
  bool autoSet = false, autoRedraw = false, mainVisible = false, popup = true, useCache = true;
  std::string shownFolder, caption;
  // Start at -1 so that the expected face 0 proves SelectAgeAndFace was called, which a start
  // value of 0 could not show.
  int32_t age = -1, face = -1;
  int treeParts = 0;
  ApplyMask mask;
  // Not owned. The fixture points it at its own state; the extra hosts that some tests create
  // leave it null, and their ResetPartSettings then does no more than note the event.
  AppState* resetState = nullptr;

 private:
  // Gives the part editor a host with both boxes off and empty callbacks, so a reset changes the
  // state without adding events of its own to the list.
  struct NoWindow : PartEditorHost {
    bool AutoSetChecked() override { return false; }
    bool AutoRedrawChecked() override { return false; }
    void Make() override {}
    void PanelsRefreshed() override {}
  } editorHost;
  FakeServices editorServices;
};

// Records every message and puts those of levels 0 to 2 into the host's events as "log <text>",
// so that what the windows were asked, the log and the captions read as one sequence.
class TimelineLog : public LogSink {
 public:
  // Holds references to both targets and owns neither, so the log and the host must outlive it.
  TimelineLog(RecordingLog& log, FakeHost& host) : log_(log), host_(host) {}
  void dLog(int32_t level, const std::string& message) override {
    log_.dLog(level, message);
    // The full record goes to the RecordingLog first, whatever the level; messages above level 2
    // stay out of the events, so the exact sequences do not depend on the finer log detail.
    if (level <= 2) host_.Note("log " + message);
  }

 private:
  RecordingLog& log_;
  FakeHost& host_;
};

// Each test gets a new instance, and with it new folders, an empty store and a fresh state.
// Nothing a test deletes or overwrites on disk reaches the next one.
class StartupTest : public ::testing::Test {
 protected:
  StartupTest() {
    // Breed A as a male norn (head sprites for ages 2 and 4) and breed B as a female norn.
    kavtest::GameFolderBuilder builder(game.path());
    // A file name is the part letter, the species and gender digit, the age digit and the breed
    // letter: a44b is a head, digit 4, age 4, breed B. That breed is later listed with the tag
    // "B4".
    builder.AddSprite("a02a.c16");
    builder.AddSprite("a04a.c16");
    builder.AddSprite("a44b.c16");
    // The numbers 1 to 10 are used once each across the four attachment files, so one value read
    // back from the tables tells which file it came from: 3 can only be the start of a04a.att, 8
    // the end of b04a.att.
    builder.AddAttachment("a02a.att", kavtest::SoundAttachmentText(0, {1, 2}));
    builder.AddAttachment("a04a.att", kavtest::SoundAttachmentText(0, {3, 4}));
    builder.AddAttachment("b04a.att", kavtest::SoundAttachmentText(1, {5, 6, 7, 8}));
    builder.AddAttachment("a44b.att", kavtest::SoundAttachmentText(0, {9, 10}));
    good = game.str();
    kavtest::CopyShippedDataFiles(programFolder.path());
    host.resetState = &state;
  }
  Startup Make(StartupOptions options = {}) {
    // The default lies inside an empty temporary folder and does not exist, so it cannot pass as a
    // game folder. A test that stores no folder and gives no override is thus sure to reach the
    // dialog.
    if (options.defaultC3Dir.empty()) options.defaultC3Dir = (nowhere.path() / "Creatures 3").string();
    // Replaces whatever the caller passed. A test that needs another program folder has to
    // construct Startup itself.
    options.programFolder = programFolder.path();
    return Startup(state, host, store, timeline, services, options);
  }
  // The events from the first one equal to `from` on.
  std::vector<std::string> EventsFrom(const std::string& from) const {
    auto start = std::find(host.events.begin(), host.events.end(), from);
    return std::vector<std::string>(start, host.events.end());
  }

  // `nowhere` stays empty unless a test fills it, and serves as an existing folder that holds no
  // game.
  TempDir game, nowhere, programFolder;
  std::string good;
  AppState state;
  FakeHost host;
  MemorySettingsStore store;
  RecordingLog log;
  // Declared after log and host, so it is built after the two objects it refers to and destroyed
  // before them.
  TimelineLog timeline{log, host};
  FakeServices services;
};

// No answers are queued, so the first question is already a cancel. The store is empty as well,
// which makes the default folder the one that is offered.
TEST_F(StartupTest, CancellingTheGameFolderDialogStopsWithAFatalError) {
  Startup startup = Make();
  startup.Load();

  EXPECT_TRUE(state.FatalError);
  EXPECT_FALSE(state.InitDone);
  EXPECT_FALSE(host.mainVisible);
  EXPECT_EQ(host.Count("ShowMainWindow"), 0);
  EXPECT_EQ(host.Count("UnloadSplash"), 0) << "the splash stays on screen";
  ASSERT_EQ(host.asked.size(), 1u);
  EXPECT_EQ(host.asked[0], (nowhere.path() / "Creatures 3").string()) << "an empty store gives the default folder";
  EXPECT_TRUE(log.Contains(1, "Load: Can't continue without a valid C3 directory"));

  // Closing the main window after a fatal error saves nothing.
  startup.Shutdown();
  EXPECT_TRUE(store.Values().empty());
  EXPECT_EQ(host.Count("UnloadLogWindow"), 0);
}

TEST_F(StartupTest, DialogIsShownAgainUntilAUsableFolderIsGiven) {
  // Two answers for two questions: a folder that does not exist, then the good one with a
  // separator at its end. A third question would find the queue empty, count as a cancel and end
  // in a fatal error.
  host.answers = {std::string(nowhere.str() + kavtest::Native("/not-a-game")), std::string(good + kavtest::Native("/"))};
  Startup startup = Make();
  startup.Load();

  ASSERT_FALSE(state.FatalError);
  EXPECT_EQ(host.asked.size(), 2u);
  EXPECT_EQ(state.C3Dir, good) << "the trailing separator is dropped";
  EXPECT_EQ(host.shownFolder, good);
  EXPECT_TRUE(state.InitDone);
  EXPECT_TRUE(state.FirstLoadDone);
  EXPECT_TRUE(host.mainVisible);
}

TEST_F(StartupTest, ASuccessfulLoadRunsItsStagesInOrder) {
  // A usable stored folder lets the load pass without the dialog.
  store.SaveSetting("Config", "C3Dir", good);
  Startup startup = Make();
  startup.Load();

  EXPECT_EQ(host.Count("AskGameFolder"), 0);
  const std::vector<std::string> order = {"ShowSplash",    "SelectFirstHair",  "PanelOrigins",    "ResetRenderTables",
                                          "SetUseCache", "ClearLogList",
                                          "UnloadFolderDialogs", "LoadLogSettings", "ShowGameFolder",
                                          "SetUpMainWindow", "ResetPanels",     "SelectAgeAndFace", "GenerateTree",
                                          "UnloadSplash",  "SelectFirstTreeNode", "ShowMainWindow"};
  // Checks relative order only, so events that are not listed, such as ShowPoseList or the
  // captions, may fall in between. The exact sequence is pinned by
  // LoadRescanAndShutdownRunAsOneSequence.
  int last = -1;
  for (const std::string& event : order) {
    int at = host.Position(event);
    EXPECT_GT(at, last) << event;
    last = at;
  }
  EXPECT_EQ(host.caption, "Kavelstrum 1.0.21 beta");
  EXPECT_EQ(host.age, 4);
  EXPECT_EQ(host.face, 0);
  EXPECT_EQ(host.treeParts, 17);
  // Three rounds at the start, one after the panels, one per breed letter searched, one after
  // the attachment cache was written.
  EXPECT_EQ(services.eventRounds, 3 + 1 + 26 + 1);
  // The subfolders as the game folder spells them.
  EXPECT_EQ(state.ImagesSubdir, kavtest::Native("/Images"));
  EXPECT_EQ(state.BodyDataSubdir, kavtest::Native("/Body Data"));
  EXPECT_EQ(state.InitGX, 10);
  EXPECT_EQ(state.InitPY, 40);

  // Eight steps against a maximum of eight, then the breed search, the attachment read and the
  // writing of the attachment cache.
  EXPECT_EQ(host.splash.captions,
            (std::vector<std::string>{"Detecting installed breeds", "Loading ATT files", "Saving data"}));
  // 8 + 26 + 14 = 48. The final writing stage adds nothing to this count, although its bar ends at
  // 2 of 2.
  EXPECT_EQ(host.splash.advances, 8 + 26 + 2 * 7);
  // The value the bar had when the second caption was set, which is the end of the breed search:
  // one step for each of the 26 breed letters.
  EXPECT_EQ(host.splash.valuesAtCaption[1], 26);
  EXPECT_EQ(host.splash.valuesAtCaption[2], 2 * 7) << "two breed-list entries, seven ages each";
  EXPECT_EQ(host.splash.max, 2);
  EXPECT_EQ(host.splash.value, 2);

  const std::string rule(55, '-');
  std::vector<std::string> texts = log.Texts();
  auto banner = std::find(texts.begin(), texts.end(), rule);
  ASSERT_NE(banner, texts.end());
  // Guards the reads of banner[1] and banner[2] below, which would run past the end if the rule
  // were among the last two messages.
  ASSERT_GE(texts.end() - banner, 3);
  EXPECT_EQ(banner[1], "Kavelstrum 1.0.21 beta");
  EXPECT_EQ(banner[2], rule);
  // Texts() follows the order of log.lines, so the distance from the beginning is also the index
  // of the full entry with its level.
  EXPECT_EQ(log.lines[banner - texts.begin()].level, 0);
  for (const char* stage : {"General init", "Loading positions", "Loading pigmenting presets", "Loading breeds",
                            "Loading ZOrder", "Searching for breeds", "Loading ATTs", "Writing ATT data"})
    EXPECT_TRUE(log.Contains(2, stage)) << stage;
  EXPECT_EQ(log.lines.back(), (kavtest::LogLine{0, "Init done"}));

  // The tables: catalogue, the drawing order from its file (which draws the ears, unlike the
  // defaults), the poses, the detected breeds and their attachment sets.
  EXPECT_EQ(state.BodyParts[0].Name, "Body");
  // 14 is the catalogue index of an ear. Finding it in the first row shows that the table came
  // from the file and not from the defaults.
  EXPECT_NE(std::find(state.ZOrderTable[0].begin(), state.ZOrderTable[0].end(), 14), state.ZOrderTable[0].end());
  EXPECT_EQ(state.PoseList.size(), 16u);
  ASSERT_EQ(state.BreedList.size(), 2u);
  EXPECT_EQ(state.BreedList[0].Tag, "A0");
  EXPECT_EQ(state.BreedList[0].Text, "[A] Meadow norn");
  EXPECT_EQ(state.BreedList[1].Tag, "B4");
  EXPECT_EQ(state.BreedList[1].Gender, "Female");
  // The index is read as breed, digit, age and gives the number of an attachment set. Sets are
  // numbered as they are found: breed A at age 2 is set 0, breed A at age 4 is set 1 and breed B
  // at age 4 is set 2. Age 6 of breed A has no file and falls back to age 4, hence set 1.
  EXPECT_EQ(state.ATTIndex[0][0][2], 0) << "breed A, male norn, age 2: the first set";
  EXPECT_EQ(state.ATTIndex[0][0][6], 1) << "ages without files take the nearest younger set";
  // Set 1 belongs to a04a.att, whose numbers are 3 and 4. Part 0 is the head, so its first value
  // is 3; part 1 is the body, whose fourth value in b04a.att is 8.
  EXPECT_EQ(state.ATTs.Get(1, 0, 0, 0), 3);
  EXPECT_EQ(state.ATTs.Get(1, 1, 0, 3), 8) << "the body's file of the same breed, digit and age";
  EXPECT_EQ(state.ATTIndex[1][4][4], 2);
  EXPECT_EQ(store.GetSetting("Preload", "ImageFileCount", ""), "3");
  // The fixture adds four attachment files but the stored count is 3, so the count is not simply
  // the number of .att files in the folder. Keep this in mind when adding files to the fixture.
  EXPECT_EQ(store.GetSetting("Preload", "ATTFileCount", ""), "3");
  EXPECT_TRUE(std::filesystem::exists(programFolder.path() / "data" / "ATTs.DAT"));
  EXPECT_TRUE(std::filesystem::exists(programFolder.path() / "data" / "ATTIndex.DAT"));
}

// A player's game and program folders may be named beyond ASCII ("C:\\Spiele\\Créatures 3", a
// user name in Japanese): the load finds the breeds there, reads every attachment file and the
// tool files, and writes its caches beside them.
TEST_F(StartupTest, FoldersNamedBeyondAsciiLoadAsAnyOther) {
  const std::filesystem::path named = PathFromUtf8("Créatures 3 – ノルン");
  const std::filesystem::path gameHere = nowhere.path() / named;
  const std::filesystem::path toolsHere = programFolder.path() / named;
  std::filesystem::copy(game.path(), gameHere, std::filesystem::copy_options::recursive);
  kavtest::CopyShippedDataFiles(toolsHere);
  const std::string gameText = Utf8FromPath(gameHere);
  store.SaveSetting("Config", "C3Dir", gameText);

  // Constructed directly because Make would put the fixture's own program folder in place of this
  // one. It also takes the plain log, so the host's events hold no log lines here.
  Startup startup(state, host, store, log, services,
                  {.defaultC3Dir = "", .gameDirOverride = std::nullopt, .programFolder = toolsHere});
  startup.Load();

  ASSERT_TRUE(state.InitDone) << (log.lines.empty() ? "" : log.lines.back().text);
  EXPECT_EQ(host.Count("AskGameFolder"), 0) << "the folder passes the game test";
  EXPECT_EQ(state.C3Dir, gameText);
  EXPECT_EQ(host.shownFolder, gameText);
  ASSERT_EQ(state.BreedList.size(), 2u);
  EXPECT_EQ(state.BreedList[0].Text, "[A] Meadow norn");
  EXPECT_EQ(state.ATTs.Get(1, 1, 0, 3), 8);
  EXPECT_EQ(state.ATTIndex[1][4][4], 2);
  EXPECT_TRUE(std::filesystem::exists(toolsHere / "data" / "ATTs.DAT"));
  EXPECT_TRUE(std::filesystem::exists(toolsHere / "data" / "ATTIndex.DAT"));
}

TEST_F(StartupTest, ASecondStartUsesTheSavedBreedListAndAttachmentData) {
  store.SaveSetting("Config", "C3Dir", good);
  Make().Load();
  // Copies of the first load's tables, to be compared with what the second start reads from the
  // cache files.
  const ATTIndexTable index = state.ATTIndex;
  const std::vector<int16_t> values = state.ATTs.Values();

  // Attachment files changed behind the program's back are not read again: the caches are used.
  std::filesystem::remove(game.path() / "Body Data" / "b04a.att");
  // The new state starts without any tables. The store and the program folder are the first
  // start's, and they carry the game folder, the counts and the caches across.
  AppState second;
  RecordingLog secondLog;
  FakeHost secondHost;
  Startup again(second, secondHost, store, secondLog, services,
                {.defaultC3Dir = "", .gameDirOverride = std::nullopt, .programFolder = programFolder.path()});
  again.Load();
  EXPECT_TRUE(secondLog.Contains(2, "Using saved breed list"));
  EXPECT_TRUE(secondLog.Contains(2, "Using saved ATT data"));
  EXPECT_FALSE(secondLog.Contains(2, "Loading ATTs"));
  EXPECT_EQ(second.BreedList, state.BreedList);
  EXPECT_EQ(second.ATTIndex, index);
  EXPECT_EQ(second.ATTs.Values(), values);
  EXPECT_EQ(secondHost.splash.valuesAtCaption[1], 26) << "a loaded list fills the bar";
}

TEST_F(StartupTest, AMissingAttachmentCacheIsReadAgainFromTheGameFiles) {
  store.SaveSetting("Config", "C3Dir", good);
  Make().Load();
  std::filesystem::remove(programFolder.path() / "data" / "ATTs.DAT");
  // Contains looks through the whole log, and the first load has already written "Loading ATTs".
  // Without this the check below would pass even if the second start read nothing.
  log.lines.clear();

  AppState second;
  FakeHost secondHost;
  Startup again(second, secondHost, store, log, services,
                {.defaultC3Dir = "", .gameDirOverride = std::nullopt, .programFolder = programFolder.path()});
  again.Load();
  EXPECT_TRUE(log.Contains(1, "Could not load saved ATT data"));
  EXPECT_TRUE(log.Contains(2, "Loading ATTs"));
  EXPECT_TRUE(std::filesystem::exists(programFolder.path() / "data" / "ATTs.DAT"));
  EXPECT_EQ(second.ATTs.Get(1, 0, 0, 0), 3);
}

// A damaged attachment file is named in the log when the files are read, and again by a start
// from the cache, which keeps the names beside the tables; a cache without them is read again.
TEST_F(StartupTest, DamagedAttachmentFilesAreNamedAgainByAStartFromTheCache) {
  const std::filesystem::path body = game.path() / "Body Data" / "b04a.att";
  // Replaces the sound file with a single line of four numbers. The body has 6 points with two
  // numbers each, which is where the 12 in the expected message comes from.
  kavtest::GameFolderBuilder(game.path()).AddAttachment("b04a.att", "5 6 7 8\r\n");
  const std::string named = "LoadAllATTs: the attachment file " + Utf8FromPath(body) +
                            " is damaged: line 1 has 4 numbers where the body's 6 points need 12";
  const std::filesystem::path failuresFile = programFolder.path() / "data" / "ATTFailures.DAT";
  store.SaveSetting("Config", "C3Dir", good);
  Make().Load();
  EXPECT_TRUE(log.Contains(1, named)) << testing::PrintToString(log.Texts());
  EXPECT_EQ(log.CountStartingWith("LoadAllATTs: "), 1);
  EXPECT_EQ(state.ATTs.Get(1, 1, 0, 3), 8) << "the file still loads as far as it reads";
  // The file stops after its fourth number, so the fifth value, at index 4, is left at 0.
  EXPECT_EQ(state.ATTs.Get(1, 1, 0, 4), 0);
  EXPECT_TRUE(std::filesystem::exists(failuresFile));

  // The file is mended behind the program's back: a start from the cache reads no attachment file
  // and names it as the read behind the cache found it.
  kavtest::GameFolderBuilder(game.path()).AddAttachment("b04a.att", kavtest::SoundAttachmentText(1, {5, 6, 7, 8}));
  // Each call is a complete new start with its own state and host, on the same store and program
  // folder. What one call writes to disk is what the next one finds.
  auto start = [&](RecordingLog& startLog) {
    AppState again;
    FakeHost againHost;
    Startup(again, againHost, store, startLog, services,
            {.defaultC3Dir = "", .gameDirOverride = std::nullopt, .programFolder = programFolder.path()})
        .Load();
    EXPECT_TRUE(again.InitDone);
  };
  RecordingLog fromCache;
  start(fromCache);
  EXPECT_TRUE(fromCache.Contains(2, "Using saved ATT data"));
  EXPECT_FALSE(fromCache.Contains(2, "Loading ATTs"));
  EXPECT_FALSE(fromCache.Contains(1, "Could not load saved ATT data"));
  EXPECT_TRUE(fromCache.Contains(1, named));
  EXPECT_EQ(fromCache.CountStartingWith("LoadAllATTs: "), 1);

  // Without the names, or with names that do not read, the cache is not trusted: the files are
  // read again (they are sound now, so nothing is named) and the names are written anew.
  for (const char* names : {"", "KavATTF1 no list"}) {
    SCOPED_TRACE(names);
    // The empty string stands for a missing file. The other text begins with the same eight
    // characters as a valid file but has no readable list after them, so the check has to go
    // beyond the beginning of the file.
    if (*names == '\0') {
      std::filesystem::remove(failuresFile);
    } else {
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before the next start opens the file.
      std::ofstream(failuresFile, std::ios::binary | std::ios::trunc) << names;
    }
    RecordingLog readAgain;
    start(readAgain);
    EXPECT_TRUE(readAgain.Contains(1, "Could not load saved ATT data"));
    EXPECT_TRUE(readAgain.Contains(2, "Loading ATTs"));
    EXPECT_EQ(readAgain.CountStartingWith("LoadAllATTs: "), 0);
    // The form of the file when there is nothing to name: the eight characters and four zero
    // bytes, 12 bytes in all. It has to be written even then, since a missing file makes the next
    // start read everything again.
    EXPECT_EQ(kavtest::ReadWholeFile(failuresFile), std::string("KavATTF1") + std::string(4, '\0'));
  }
}

TEST_F(StartupTest, AMissingRequiredFileStopsTheLoad) {
  store.SaveSetting("Config", "C3Dir", good);
  // The folder itself is good, so the load gets past the game folder test and stops at the breed
  // names. "Loading ZOrder" is the stage that follows in a complete load, and its absence shows
  // that nothing went on after the error.
  std::filesystem::remove(programFolder.path() / "breeds.txt");
  Make().Load();
  EXPECT_TRUE(state.FatalError);
  EXPECT_FALSE(state.InitDone);
  EXPECT_FALSE(host.mainVisible);
  EXPECT_EQ(host.Count("ShowMainWindow"), 0);
  EXPECT_TRUE(log.Contains(1, "LoadBreedNames: Fatal error. Cannot continue"));
  EXPECT_FALSE(log.Contains(2, "Loading ZOrder"));
}

TEST_F(StartupTest, StoredCheckBoxesAreRestoredAndSavedBack) {
  store.SaveSetting("Config", "C3Dir", good);
  // The stored values are the opposite of the fake's starting ones (AutoSet off, UseCache on), so
  // the checks below cannot pass unless the load restores them.
  store.SaveSetting("Config", "AutoSet", "1");
  store.SaveSetting("Config", "UseCache", "0");
  Startup startup = Make();
  startup.Load();
  EXPECT_TRUE(host.autoSet);
  EXPECT_FALSE(host.useCache);
  EXPECT_EQ(host.Count("SetUseCache"), 1) << "setting the box runs its click handler once";
  EXPECT_FALSE(host.autoRedraw) << "an absent key keeps the check box as it is";

  // Changed after the load, as a user's click would do. The shutdown must store the box as it is
  // then, so a key that was absent before is now "1".
  host.autoRedraw = true;
  startup.Shutdown();
  EXPECT_EQ(store.GetSetting("Config", "AutoSet", ""), "1");
  EXPECT_EQ(store.GetSetting("Config", "AutoRedraw", ""), "1");
  EXPECT_EQ(store.GetSetting("Config", "UseCache", ""), "0");
  EXPECT_EQ(store.GetSetting("Config", "C3Dir", ""), good);
  EXPECT_TRUE(log.Contains(2, "Saving settings"));
  EXPECT_TRUE(log.Contains(2, "Terminating"));
  EXPECT_LT(host.Position("UnloadWindowsForShutdown"), host.Position("UnloadLogWindow"));
}

TEST_F(StartupTest, GameFolderFromTheCommandLineIsTestedUsedAndStored) {
  // The stored folder exists but holds no game. That the dialog is not shown proves the override
  // is used in its place, and the shutdown then stores the override over it.
  store.SaveSetting("Config", "C3Dir", nowhere.str());
  Startup startup = Make({.defaultC3Dir = "", .gameDirOverride = good, .programFolder = {}});
  startup.Load();
  EXPECT_EQ(host.Count("AskGameFolder"), 0);
  EXPECT_EQ(state.C3Dir, good);
  startup.Shutdown();
  EXPECT_EQ(store.GetSetting("Config", "C3Dir", ""), good);

  // A folder on the command line that is no game folder goes through the dialog like any other.
  AppState other;
  FakeHost otherHost;
  // By now the store holds the good folder, yet the dialog offers the override: a bad folder on
  // the command line does not fall back to the stored one. This host has no answers, so the
  // question is cancelled and the load ends in a fatal error.
  Startup second(other, otherHost, store, log, services,
                 {.defaultC3Dir = "", .gameDirOverride = nowhere.str(), .programFolder = programFolder.path()});
  second.Load();
  ASSERT_EQ(otherHost.asked.size(), 1u);
  EXPECT_EQ(otherHost.asked[0], nowhere.str());
  EXPECT_TRUE(other.FatalError);
}

TEST_F(StartupTest, RescanSavesClearsTheCountsAndLoadsAgainHonouringTheGreenBoxes) {
  store.SaveSetting("Config", "C3Dir", good);
  // These counts do not match the small game folder. The load replaces them with the real ones, so
  // by the time of the rescan they would match and the caches would be used if the rescan did not
  // clear them.
  store.SaveSetting("Preload", "ImageFileCount", "120");
  store.SaveSetting("Preload", "ATTFileCount", "30");
  Startup startup = Make();
  startup.Load();
  ASSERT_TRUE(state.InitDone);

  // A reference into the state's own table. The rescan works on the same state, so the checks at
  // the end read the values after the reset through it.
  PartSettings& thigh = state.PartSettingsTable[2];
  thigh.Visible = false;
  thigh.Pose = 7;
  thigh.XOffset = 5;
  // The remaining boxes stay ticked, so the rescan's reset must bring Pose and XOffset back to 0
  // and leave Visible at false.
  host.mask.Visible = false;  // the user cleared the "Visible" group's box
  // Position finds the first occurrence, and the first load has already noted ShowSplash and
  // others. Clearing the list makes the indexes below belong to the rescan.
  host.events.clear();

  log.lines.clear();
  startup.Rescan();
  // The counts were cleared, so the load searched and read everything again.
  EXPECT_TRUE(log.Contains(2, "Searching for breeds"));
  EXPECT_TRUE(log.Contains(2, "Loading ATTs"));
  EXPECT_TRUE(log.Contains(2, "Saving ZOrder"));
  EXPECT_TRUE(log.Contains(2, "Saving breed list"));
  EXPECT_TRUE(log.Contains(2, "Rescan: Unloading..."));
  EXPECT_TRUE(log.Contains(2, "Rescan: Restarting..."));
  const std::vector<std::string> order = {"FlushImageCache", "UnloadWindowsForRescan", "UnloadLogWindow",
                                          "HideMainWindow", "ShowSplash", "ResetRenderTables", "ShowMainWindow"};
  int last = -1;
  for (const std::string& event : order) {
    int at = host.Position(event);
    EXPECT_GT(at, last) << event;
    last = at;
  }
  EXPECT_EQ(host.Count("PanelOrigins"), 0) << "the panel places of the first load are kept";
  EXPECT_TRUE(state.InitDone);
  EXPECT_FALSE(thigh.Visible) << "an unchecked group keeps its value";
  EXPECT_EQ(thigh.Pose, 0);
  EXPECT_EQ(thigh.XOffset, 0);
}

// What the windows are asked, the log lines of levels 0 to 2 and the splash's captions, in one
// sequence: a first load (searching for breeds, reading every attachment file), a second load
// from the saved caches, a rescan and the shutdown.
TEST_F(StartupTest, LoadRescanAndShutdownRunAsOneSequence) {
  const std::string rule(55, '-');
  const std::vector<std::string> loadStart = {
      "ShowSplash", "SelectFirstHair", "PanelOrigins", "ResetRenderTables", "SetUseCache", "ClearLogList",
      "UnloadFolderDialogs", "LoadLogSettings", "ShowGameFolder", "log " + rule, "log Kavelstrum 1.0.21 beta",
      "log " + rule, "SetUpMainWindow", "ResetPanels", "log General init", "SelectAgeAndFace", "GenerateTree",
      "log Loading positions", "ShowPoseList", "ShowBreedList", "log Loading pigmenting presets",
      "ShowPigmentPresets", "log Loading breeds", "log Loading ZOrder", "ResetPartSettings",
      "caption Detecting installed breeds"};
  const std::vector<std::string> loadEnd = {"UnloadSplash", "SelectFirstTreeNode", "ShowMainWindow", "log Init done"};
  // Builds the full list for one load from the common start, the part that depends on the caches
  // and the common end. A rescan passes false, because it keeps the panel places and does not ask
  // for them again.
  auto load = [&](std::vector<std::string> middle, bool firstLoad) {
    std::vector<std::string> events = loadStart;
    if (!firstLoad) events.erase(std::find(events.begin(), events.end(), "PanelOrigins"));
    events.insert(events.end(), middle.begin(), middle.end());
    events.insert(events.end(), loadEnd.begin(), loadEnd.end());
    return events;
  };
  const std::vector<std::string> searchAndRead = {"log Searching for breeds",  "ShowBreedList",
                                                  "caption Loading ATT files", "log Loading ATTs",
                                                  "caption Saving data",       "log Writing ATT data"};
  // The four save stages, shared by the rescan and the shutdown. ShowBreedList comes between two
  // of them because saving the breed names shows the list again.
  const std::vector<std::string> saveAll = {"log Saving ZOrder", "log Saving breed names", "ShowBreedList",
                                            "log Saving breed list", "log Saving settings"};

  store.SaveSetting("Config", "C3Dir", good);
  Make().Load();
  EXPECT_EQ(host.events, load(searchAndRead, true));

  // A second start with the installation unchanged uses both caches.
  AppState second;
  host.events.clear();
  // Takes the same host and the timeline log, so this start's window calls and log lines land in
  // the list that was just cleared.
  Startup again(second, host, store, timeline, services,
                {.defaultC3Dir = "", .gameDirOverride = std::nullopt, .programFolder = programFolder.path()});
  again.Load();
  // With both caches in use the breed list is still shown, but the caption "Saving data" does not
  // appear, as there is nothing new to write.
  EXPECT_EQ(host.events, load({"log Using saved breed list", "ShowBreedList", "caption Loading ATT files",
                               "log Using saved ATT data"},
                              true));

  // The rescan saves, unloads the windows between its two log lines, then the log window, and
  // loads again with both counts cleared.
  host.events.clear();
  again.Rescan();
  std::vector<std::string> rescan = {"FlushImageCache"};
  rescan.insert(rescan.end(), saveAll.begin(), saveAll.end());
  for (const char* event : {"log Rescan: Unloading...", "UnloadWindowsForRescan", "log Rescan: Restarting...",
                            "UnloadLogWindow", "HideMainWindow"})
    rescan.push_back(event);
  const std::vector<std::string> reload = load(searchAndRead, false);
  rescan.insert(rescan.end(), reload.begin(), reload.end());
  EXPECT_EQ(host.events, rescan);

  // The shutdown: save, unload the other windows, "Terminating", the log window last.
  host.events.clear();
  again.Shutdown();
  std::vector<std::string> shutdown = saveAll;
  for (const char* event : {"UnloadWindowsForShutdown", "log Terminating", "UnloadLogWindow"}) shutdown.push_back(event);
  EXPECT_EQ(host.events, shutdown);
}

TEST_F(StartupTest, SaveAllGoesOnAfterAWriterFails) {
  store.SaveSetting("Config", "C3Dir", good);
  Startup startup = Make();
  startup.Load();
  ASSERT_TRUE(state.InitDone);
  // The breed names file cannot be replaced: a folder of that name stands in its place.
  const std::filesystem::path names = programFolder.path() / "breeds.txt";
  const std::filesystem::path breedList = programFolder.path() / "det_breed.txt";
  std::filesystem::remove(names);
  std::filesystem::create_directory(names);
  // Removed so that its existence after SaveAll proves it was written by this call and is not left
  // over from before.
  std::filesystem::remove(breedList);
  // A wrong value in the store, so that finding the good folder afterwards shows the settings
  // stage ran after the failed one.
  store.SaveSetting("Config", "C3Dir", "elsewhere");
  // Leaves a mark to look for in ZOrder.txt: row 3, place 0, part 16 is written as the line
  // "3,0,16". The line breaks on both sides of the searched text make sure that a whole line
  // matches.
  state.ZOrderTable[3][0] = 16;
  log.lines.clear();

  startup.SaveAll();
  std::vector<std::string> texts = log.Texts();
  // Gives the index of the first message with this prefix, or texts.size() if there is none. A
  // missing later message would thus still pass the comparisons below, which is why the count of
  // four "Saving " lines is checked first.
  const auto at = [&](const std::string& prefix) {
    return std::find_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.starts_with(prefix); }) -
           texts.begin();
  };
  EXPECT_EQ(log.CountStartingWith("SaveBreedNames: Error "), 1);
  EXPECT_EQ(log.CountStartingWith("Saving "), 4) << "every stage ran";
  EXPECT_LT(at("Saving breed names"), at("SaveBreedNames: Error "));
  EXPECT_LT(at("SaveBreedNames: Error "), at("Saving breed list"));
  EXPECT_LT(at("Saving breed list"), at("Saving settings"));
  EXPECT_TRUE(std::filesystem::is_directory(names));
  EXPECT_TRUE(std::filesystem::exists(breedList)) << "the breed list after the failure is written";
  EXPECT_EQ(store.GetSetting("Config", "C3Dir", ""), good) << "and the settings are stored";
  EXPECT_NE(kavtest::ReadWholeFile(programFolder.path() / "ZOrder.txt").find("\r\n3,0,16\r\n"), std::string::npos)
      << "the drawing order before it too";
}

#ifndef _WIN32
// A breed change a kill interrupted (its first new file placed, its second not) is undone by the
// next start before the breeds are searched: the half-made breed Q is not listed, the log says
// what was done, and no hidden file is left.
TEST_F(StartupTest, AChangeAKillInterruptedIsUndoneBeforeTheBreedsAreSearched) {
  FileBatch batch;
  const std::string head = kavtest::ReadWholeFile(game.path() / "Images" / "a04a.c16");
  for (const char* name : {"a04q.c16", "a44q.c16"}) {
    batch.Writes.push_back(BatchFile{game.path() / "Images", name, [head](std::string& out, std::string&) {
                                       out = head;
                                       return true;
                                     }});
  }
  // The journal goes into the game folder, the one the next start loads from, so that the load
  // finds it there.
  batch.JournalFolder = game.path();
  // The interruption needs a real process that dies halfway. The child has its own copy of memory
  // but shares the disk, so the files it placed are there for the parent.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RunFileBatch(batch, FileSync::None, [](size_t step) {
      // _exit ends the child at once, without running destructors. A normal exit from the test
      // would let the child's copies of the temporary folders delete the directories the parent
      // still needs.
      if (step == 5) _exit(0);  // the journal, two files, the journal, the first placed
      return true;
    });
    // Reached only if the batch returns without getting to step 5. It keeps the child from running
    // on into the rest of the test as a second test process.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Confirms the starting point: the first file was really placed before the child ended. Without
  // it the test could pass with nothing to undo.
  ASSERT_TRUE(std::filesystem::exists(game.path() / "Images" / "a04q.c16"));

  store.SaveSetting("Config", "C3Dir", good);
  Make().Load();
  ASSERT_TRUE(state.InitDone);
  EXPECT_TRUE(log.Contains(2, "Load: undid a change of " + good + " that was interrupted (2 new files planned): its "
                              "files are as they were before it"));
  // Make hands over the timeline log, so both messages are in the host's events and their order
  // can be compared.
  EXPECT_LT(host.Position("log Load: undid a change of " + good +
                          " that was interrupted (2 new files planned): its files are as they were before it"),
            host.Position("log Searching for breeds"));
  for (const BreedListEntry& entry : state.BreedList) EXPECT_NE(entry.Tag.front(), 'Q') << entry.Text;
  // Searches every subfolder, so a journal in the game folder and a temporary file next to the
  // images are both found if they begin with a dot.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(game.path())) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}
#endif

TEST(ResetToDefaultsTest, OnlyTheCheckedGroupsReturnToTheirDefaults) {
  // Every field is given a value other than the one a reset would set, so a field that is reset by
  // mistake shows up.
  PartSettings record;
  record.Breed = "Q";
  record.SpeciesGender = 5;
  record.Visible = false;
  record.Pose = 3;
  record.XOffset = -4;
  record.YOffset = 9;
  record.Pigments[0].Effect = kEffectTint;
  record.Pigments[0].Signature = "$200|$";

  PartSettings untouched = record;
  // No box is ticked, so the reset must leave the record as it was.
  ResetToDefaults(untouched, ApplyMask{false, false, false, false, false, false});
  EXPECT_EQ(untouched.Breed, "Q");
  EXPECT_EQ(untouched.Pigments[0].Effect, kEffectTint);

  // The groups are given by position: the first is the breed, the last the pigments. The species
  // and gender digit also returns to 0 under this mask, while visibility, pose and the offsets in
  // between keep their values.
  ApplyMask breedAndPigment{true, false, false, false, false, true};
  ResetToDefaults(record, breedAndPigment);
  EXPECT_EQ(record.Breed, "A");
  EXPECT_EQ(record.SpeciesGender, 0);
  EXPECT_EQ(record.Pigments[0].Effect, 0);
  EXPECT_EQ(record.Pigments[0].Signature, "") << "a reset leaves the signature empty, not \"$\"";
  EXPECT_FALSE(record.Visible);
  EXPECT_EQ(record.Pose, 3);
  EXPECT_EQ(record.XOffset, -4);
  EXPECT_EQ(record.YOffset, 9);
}

}  // namespace
}  // namespace kav
