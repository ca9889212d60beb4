// The "Sprite maker" page on the real main window with the sample creature: the folder chooser
// without the game folder test, the beep of a blank folder, and a run that keeps both "Make"
// buttons from starting work while it lets events run.
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "output/canvas.h"
#include "sample_program.h"
#include "screens.h"
#include "ui/frm_select_dir.h"
#include "ui/sprite_maker_controller.h"

namespace kav {
namespace {

using kavtest::SampleProgram;
using kavtest::TempDir;

struct SpriteMakerPage : ::testing::Test {
  SpriteMakerPage() {
    program.Control<QTabWidget>("TabStripSettings")->setCurrentIndex(2);
  }
  std::vector<std::string> Written() const { return kavtest::NamesIn(out.path()); }
  // The folder chooser is answered with `folder`, or cancelled when it is empty.
  void AnswerChooser(const std::string& folder) {
    program.controller->RunModal = [this, folder](QDialog& dialog) {
      auto* chooser = qobject_cast<frmSelectDir*>(&dialog);
      ASSERT_NE(chooser, nullptr);
      ++choosers;
      dontDetect = chooser->bDontDetectC3;
      if (folder.empty()) {
        chooser->findChild<QPushButton*>("cmdCancel")->click();
        return;
      }
      chooser->SetCurrentFolder(QString::fromStdString(folder));
      chooser->findChild<QPushButton*>("cmdOk")->click();
    };
  }

  SampleProgram program;
  TempDir out;
  int choosers = 0;
  bool dontDetect = false;
};

TEST_F(SpriteMakerPage, TheFolderComesFromTheChooserWithoutTheGameFolderTest) {
  QLineEdit* path = program.Control<QLineEdit>("txtGenPath");
  EXPECT_TRUE(path->text().isEmpty());
  EXPECT_FALSE(path->isEnabled());
  EXPECT_TRUE(path->isReadOnly());

  AnswerChooser(out.str());
  program.Control<QPushButton>("cmdBrowse")->click();
  EXPECT_EQ(choosers, 1);
  EXPECT_TRUE(dontDetect);
  EXPECT_EQ(path->text().toStdString(), out.str());
  EXPECT_FALSE(std::filesystem::exists(out.path() / "body data")) << "no test file was tried";

  AnswerChooser("");
  program.Control<QPushButton>("cmdBrowse")->click();
  EXPECT_EQ(path->text().toStdString(), out.str()) << "cancelling leaves the folder";
}

TEST_F(SpriteMakerPage, ABlankFolderBeeps) {
  const std::string caption = program.Main().DrawProgress().Caption();
  program.Control<QPushButton>("cmdMakeSprites")->click();
  EXPECT_EQ(program.services.beeps, 1);
  EXPECT_EQ(program.Main().DrawProgress().Caption(), caption);
  EXPECT_TRUE(Written().empty());
}

TEST_F(SpriteMakerPage, ARunDisablesMakeAndMakeDoesNothingMeanwhile) {
  AnswerChooser(out.str());
  program.Control<QPushButton>("cmdBrowse")->click();
  program.Control<QCheckBox>("chkDontRotate")->setChecked(true);
  QPushButton* makeSprites = program.Control<QPushButton>("cmdMakeSprites");
  QPushButton* make = program.Control<QPushButton>("cmdMake");
  int pictures = 0;
  bool alwaysDisabled = true;
  std::vector<std::string> captions;
  program.services.onProcessEvents = [&] {
    ++pictures;
    alwaysDisabled = alwaysDisabled && !makeSprites->isEnabled();
    make->click();  // the composition does not start
    makeSprites->click();  // a disabled button takes no click
    captions.push_back(program.Main().DrawProgress().Caption());
  };
  const int beeps = program.services.beeps;
  makeSprites->click();
  program.services.onProcessEvents = nullptr;

  EXPECT_EQ(pictures, 17);
  EXPECT_TRUE(alwaysDisabled);
  EXPECT_EQ(captions, std::vector<std::string>(17, "Drawing"));
  EXPECT_TRUE(makeSprites->isEnabled());
  EXPECT_EQ(program.Main().DrawProgress().Caption(), "Done");
  EXPECT_EQ(program.services.beeps, beeps + 1);
  const std::vector<std::string> written = Written();
  ASSERT_EQ(written.size(), 17u);
  EXPECT_EQ(written.front(), "A04A_000.bmp");
  EXPECT_EQ(written.back(), "Q04A_000.bmp");
  // The canvas keeps the last picture, the Hair's, at its size.
  const QImage hair(QString::fromStdString((out.path() / "Q04A_000.bmp").string()));
  EXPECT_EQ(hair.size(), QSize(program.Main().GetCanvas().Width(), program.Main().GetCanvas().Height()));
  kavtest::SaveScreen(program.Main(), "sprite_maker_page.png");
}

}  // namespace
}  // namespace kav
