/*
 * Loads positions.txt through LoadPositions and checks the pose list it leaves in the state, with
 * each number in the form PoseNumText gives. Unlike a failed load of the pigment presets, a
 * failure here sets FatalError, while the poses read before it are kept.
 */
#include "datafiles/positions_file.h"

#include <gtest/gtest.h>

#include <set>

#include "support/context_fixture.h"

namespace kav {
namespace {

using kavtest::ContextFixture;

TEST(PoseNumTextTest, LeavesRoomForTheSign) {
  EXPECT_EQ(PoseNumText(12), " 12");
  EXPECT_EQ(PoseNumText(0), " 0");
  EXPECT_EQ(PoseNumText(-3), "-3");
}

TEST(LoadPositionsTest, FillsThePoseListAndEmptiesTheBreedList) {
  ContextFixture f;
  // Covers a comma inside quotes, blanks around fields, which are dropped, and a name without
  // quotes.
  f.WriteProgramFile("positions.txt", "\"Up, high\",12\r\n  \"Down\" , -3\r\nPlain,0\r\n");
  f.state.PoseList = {{"old", " 1"}};
  f.state.BreedList = {{"[A] x", "Male", "Norn", "A0"}};

  EXPECT_TRUE(LoadPositions(f.context));

  const std::vector<PoseListEntry> expected = {{"Up, high", " 12"}, {"Down", "-3"}, {"Plain", " 0"}};
  EXPECT_EQ(f.state.PoseList, expected);
  EXPECT_TRUE(f.state.BreedList.empty());
  EXPECT_TRUE(f.log.lines.empty());
  EXPECT_FALSE(f.state.FatalError);

  // A second load (a rescan) lists each record once.
  EXPECT_TRUE(LoadPositions(f.context));
  EXPECT_EQ(f.state.PoseList, expected);
}

struct PositionsFailure {
  const char* name;
  const char* content;  // nullptr: no file
  ErrorCode code;
  // Counts complete records before the failure. A pose enters the list once its number is read, so
  // "C" without a number leaves 2.
  size_t posesKept;
};

TEST(LoadPositionsTest, ABrokenOrMissingFileIsFatalAndKeepsWhatWasRead) {
  const PositionsFailure cases[] = {
      {"missing file", nullptr, ErrorCode::FileNotFound, 0},
      {"last record has no number", "\"A\",1\r\n\"B\",2\r\n\"C\"\r\n", ErrorCode::InputPastEndOfFile, 2},
      {"number field holds words", "\"A\",1\r\n\"B\",two\r\n", ErrorCode::TypeMismatch, 1},
      {"number too large", "\"A\",99999999999\r\n", ErrorCode::Overflow, 0},
  };
  for (const PositionsFailure& c : cases) {
    for (bool popup : {true, false}) {
      // A new fixture for each run keeps the error flag, the log and the counters from carrying
      // over.
      ContextFixture f;
      f.logWindow.popupOnErrors = popup;
      if (c.content) f.WriteProgramFile("positions.txt", c.content);

      EXPECT_FALSE(LoadPositions(f.context)) << c.name;

      EXPECT_EQ(f.log.lines, ContextFixture::RequiredFileFailure("LoadPositions", c.code, "positions.txt")) << c.name;
      EXPECT_EQ(f.state.PoseList.size(), c.posesKept) << c.name;
      EXPECT_TRUE(f.state.FatalError) << c.name;
      EXPECT_EQ(f.logWindow.shown, 1) << c.name;
      // The log window is shown in both settings; the beep sounds just when popups are off.
      EXPECT_EQ(f.services.beeps, popup ? 0 : 1) << c.name << " popup " << popup;
    }
  }
}

TEST(LoadPositionsTest, TheShippedFileNamesSixteenDistinctPoses) {
  ContextFixture f;
  f.context.programFolder = KAVELSTRUM_SOURCE_DIR "/data";
  ASSERT_TRUE(LoadPositions(f.context));
  ASSERT_EQ(f.state.PoseList.size(), 16u);
  std::set<std::string> names;
  for (int i = 0; i < 16; ++i) {
    // Numbers must run from 0 to 15 in file order.
    EXPECT_EQ(f.state.PoseList[i].Num, PoseNumText(i));
    names.insert(f.state.PoseList[i].Name);
  }
  EXPECT_EQ(names.size(), 16u);
  EXPECT_TRUE(f.log.lines.empty());
}

}  // namespace
}  // namespace kav
