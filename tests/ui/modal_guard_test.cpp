// The widget tests' own ground: each program on a game folder of its own, and no dialog that waits
// for a user.
#include "ui/modal_guard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <set>

#include "ui/creature_controller.h"
#include "ui/sample_program.h"

namespace kav {
namespace {

using kavtest::SampleProgram;
using kavtest::TempDir;

// The paths are relative to the folder and use forward slashes, so the listings of two different
// roots can be compared as sets. Folders are left out, and the files' contents are not looked at.
std::set<std::string> FilesBelow(const std::filesystem::path& folder) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.insert(std::filesystem::relative(entry.path(), folder).generic_string());
  return files;
}

TEST(WidgetTestGroundTest, EveryProgramStartsOnACopyOfTheSampleGameOfItsOwn) {
  std::filesystem::path firstFolder;
  {
    // Both programs live at the same time, so that a folder shared between them would show up as
    // equal paths.
    SampleProgram first;
    SampleProgram second;
    firstFolder = first.GameFolder();
    ASSERT_TRUE(first.State().InitDone);
    ASSERT_TRUE(second.State().InitDone);
    EXPECT_EQ(first.State().C3Dir, first.GameFolder());
    EXPECT_EQ(second.State().C3Dir, second.GameFolder());
    EXPECT_NE(first.GameFolder(), second.GameFolder());
    // canonical() resolves links and relative parts, so two spellings of one folder do not pass
    // for two folders.
    EXPECT_NE(std::filesystem::canonical(first.GameFolder()), std::filesystem::canonical(KAVELSTRUM_SAMPLE_DIR));
    EXPECT_EQ(FilesBelow(first.GameFolder()), FilesBelow(KAVELSTRUM_SAMPLE_DIR));
  }
  EXPECT_FALSE(std::filesystem::exists(firstFolder)) << "the copy goes with the program";
}

TEST(WidgetTestGroundTest, AGameFolderDialogTheTestDoesNotAnswerFailsItInsteadOfWaiting) {
  SampleProgram program(false);
  std::filesystem::remove_all(program.gameFolder.path() / "Body Data");
  // The macro passes only if the statement yields exactly one nonfatal failure whose text contains
  // the given string; the inner quotes are those that DialogName puts round the title.
  EXPECT_NONFATAL_FAILURE(program.controller->Start(), "\"C3 Directory not found\"");
  EXPECT_TRUE(program.State().FatalError);
}

TEST(WidgetTestGroundTest, AMessageBoxTheTestDoesNotAnswerFailsItInsteadOfWaiting) {
  SampleProgram program;
  TempDir dir;
  const QString damaged = QString::fromStdString(dir.WriteFile("damaged.kavcreature", "no creature").string());
  program.controller->Creatures().AskOpenPath = [damaged](const QString&) { return damaged; };
  // The message box of the program itself, as the user would see it.
  EXPECT_NONFATAL_FAILURE(program.Main().actOpenCreature->trigger(), "\"Kavelstrum\"");
}

TEST(WidgetTestGroundTest, AModalDialogTheTestAnswersFromATimerIsItsOwn) {
  SampleProgram program;
  QMessageBox box(QMessageBox::Warning, "Kavelstrum", "A question", QMessageBox::Ok | QMessageBox::Cancel,
                  &program.Main());
  // This timer is started before exec() shows the box, the watch's own only at the Show event, so
  // the click comes first and the watch then finds the box no longer visible.
  QTimer::singleShot(0, &box, [&box] { box.button(QMessageBox::Ok)->click(); });
  EXPECT_EQ(box.exec(), QMessageBox::Ok);
}

}  // namespace
}  // namespace kav
