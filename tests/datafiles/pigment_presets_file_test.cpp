/*
 * Runs LoadPigmentPresets and SavePigmentPresets on pigments.txt in the fixture's program folder.
 * Presets travel through state.PresetList, and a failure shows as a false result with a numbered
 * line in the log. The round-trip tests fill the list, save it, load it and compare. The last test
 * loads the file shipped with the sources, checks its values, and then saves it into the fixture's
 * folder to compare the bytes.
 */
#include "datafiles/pigment_presets_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/record_file.h"
#include "support/context_fixture.h"

namespace kav {
namespace {

using kavtest::ContextFixture;
using kavtest::LogLine;

// A preset is 15 text fields: the name, the code, four times "128" and nine times "0". Numbers are
// held as text too.
PigmentPreset Preset(const std::string& name, const std::string& code) {
  return {name, code, "128", "128", "128", "128", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
}

TEST(LoadPigmentPresetsTest, AMissingFileLeavesNoPresetsAndOneMessage) {
  ContextFixture f;
  f.logWindow.popupOnErrors = false;
  // A leftover preset makes it visible that a failed load still clears the list.
  f.state.PresetList = {Preset("old", "200")};

  EXPECT_FALSE(LoadPigmentPresets(f.context));

  EXPECT_TRUE(f.state.PresetList.empty());
  EXPECT_EQ(f.log.lines, (std::vector<LogLine>{{1, "LoadPigmentPresets: Error 53:File not found"}}));
  EXPECT_FALSE(f.state.FatalError);
  EXPECT_EQ(f.logWindow.shown, 0);
  EXPECT_EQ(f.services.beeps, 0);
}

TEST(LoadPigmentPresetsTest, ARecordCutShortLeavesAPartlyFilledLastPreset) {
  ContextFixture f;
  RecordWriter writer;
  for (const std::string& field : Preset("Whole", "201")) writer.Text(field);
  writer.EndRecord();
  // The second record stops after four of its fifteen fields, so the load runs into the end of the
  // file in the middle of a preset.
  f.WriteProgramFile("pigments.txt", writer.Bytes() + "\"Half\",\"202\",\"128\",\"0\"\r\n");

  EXPECT_FALSE(LoadPigmentPresets(f.context));

  ASSERT_EQ(f.state.PresetList.size(), 2u);
  EXPECT_EQ(f.state.PresetList[0], Preset("Whole", "201"));
  // The eleven fields that were not read stay empty text.
  EXPECT_EQ(f.state.PresetList[1], (PigmentPreset{"Half", "202", "128", "0"}));
  EXPECT_EQ(f.log.lines, (std::vector<LogLine>{{1, "LoadPigmentPresets: Error 62:Input past end of file"}}));
  EXPECT_FALSE(f.state.FatalError);
}

TEST(SavePigmentPresetsTest, PresetsWithCommasAndBlanksComeBackUnchanged) {
  ContextFixture f;
  // The odd preset has outer blanks and a comma in its name, an empty field, a number with blanks
  // around it and a comma in the last field. Each would be lost if fields were written without
  // quotes.
  PigmentPreset odd = Preset(" Sky, evening ", "201");
  odd[2] = "";
  odd[5] = " 12 ";
  odd[14] = "a,b";
  f.state.PresetList = {Preset("Neutral", "200"), odd};

  EXPECT_TRUE(SavePigmentPresets(f.context));
  EXPECT_EQ(f.ReadProgramFile("pigments.txt").substr(0, 34), "\"Neutral\",\"200\",\"128\",\"128\",\"128\",");

  // A second fixture with its own folder and state makes sure the compared list comes from the
  // file and not from memory.
  ContextFixture g;
  std::filesystem::copy_file(f.folder.path() / "pigments.txt", g.folder.path() / "pigments.txt");
  EXPECT_TRUE(LoadPigmentPresets(g.context));
  EXPECT_EQ(g.state.PresetList, f.state.PresetList);
  EXPECT_TRUE(g.log.lines.empty());
}

TEST(SavePigmentPresetsTest, ADoubleQuoteInANameReadsBackAsAnApostrophe) {
  ContextFixture f;
  // Double quotes also enclose the fields, so they cannot come back as they are; this is the one
  // change a round trip is expected to make.
  f.state.PresetList = {Preset("The \"best\" red", "200")};
  ASSERT_TRUE(SavePigmentPresets(f.context));
  ASSERT_TRUE(LoadPigmentPresets(f.context));
  ASSERT_EQ(f.state.PresetList.size(), 1u);
  EXPECT_EQ(f.state.PresetList[0], Preset("The 'best' red", "200"));
}

TEST(SavePigmentPresetsTest, AnEmptyListWritesAnEmptyFile) {
  ContextFixture f;
  // Old content shows that saving replaces the file. An empty file then loads with success, unlike
  // a missing one.
  f.WriteProgramFile("pigments.txt", "\"old\"\r\n");
  EXPECT_TRUE(SavePigmentPresets(f.context));
  EXPECT_EQ(f.ReadProgramFile("pigments.txt"), "");
  EXPECT_TRUE(LoadPigmentPresets(f.context));
  EXPECT_TRUE(f.state.PresetList.empty());
}

TEST(SavePigmentPresetsTest, AFailedWriteIsLoggedAndReportedNotThrown) {
  ContextFixture f;
  // Nothing creates this folder, so the file cannot be opened for writing.
  f.context.programFolder = f.folder.path() / "gone";
  f.state.PresetList = {Preset("x", "200")};
  EXPECT_FALSE(SavePigmentPresets(f.context));
  EXPECT_EQ(f.log.lines, (std::vector<LogLine>{{1, "SavePigmentPresets: Error 76:Path not found"}}));
}

TEST(LoadPigmentPresetsTest, TheShippedPresetsAreWhatThePigmentEditorStores) {
  ContextFixture f;
  f.context.programFolder = KAVELSTRUM_SOURCE_DIR "/data";
  ASSERT_TRUE(LoadPigmentPresets(f.context));
  EXPECT_TRUE(f.log.lines.empty());
  ASSERT_GE(f.state.PresetList.size(), 6u);

  std::set<std::string> codes;
  for (const PigmentPreset& preset : f.state.PresetList) {
    EXPECT_FALSE(preset[0].empty());
    codes.insert(preset[1]);
    // Field 0 is the name and may hold free text. The ASSERT on the fields after it protects
    // std::stoi, which throws on text that is not a number.
    for (size_t i = 1; i < preset.size(); ++i) {
      ASSERT_TRUE(IsRecordNumber(preset[i])) << preset[0] << " field " << i;
      const int value = std::stoi(preset[i]);
      // Field 1 is the code, which is checked against the known codes further down instead of
      // against 0 to 255.
      if (i >= 2) {
        EXPECT_TRUE(value >= 0 && value <= 255) << preset[0] << " field " << i;
      }
    }
    if (preset[1] == "201") {  // a range must not have an empty original range on any channel
      for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NE(preset[3 + channel], preset[6 + channel]) << preset[0];
      }
    }
  }
  for (const char* code : {"200", "202", "100", "101", "201"}) EXPECT_EQ(codes.count(code), 1u) << code;
  EXPECT_EQ(f.state.PresetList[0], Preset("Neutral tint", "200"));

  // Written again by the program, the file is byte for byte the same.
  const std::string shipped = kavtest::ReadWholeFile(KAVELSTRUM_SOURCE_DIR "/data/pigments.txt");
  // The folder must change before saving, or the test would write into the source tree.
  f.context.programFolder = f.folder.path();
  ASSERT_TRUE(SavePigmentPresets(f.context));
  EXPECT_EQ(f.ReadProgramFile("pigments.txt"), shipped);
}

}  // namespace
}  // namespace kav
