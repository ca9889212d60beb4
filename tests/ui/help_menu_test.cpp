// The Help menu: "Kavelstrum help" (F1) hands the help page the build wrote to the system's opener,
// "About Kavelstrum" shows the About box with the icon, the version, the licence, the libraries
// this build links and the compiler.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QtGlobal>

#include "build_info.h"
#include "core/version.h"
#include "support/temp_dir.h"
#include "ui/frm_about.h"
#include "ui/help_controller.h"
#include "ui/program_icon.h"
#include "ui/sample_program.h"
#include "ui/screens.h"
#include "ui_frm_about.h"

namespace kav {
namespace {

using kavtest::SampleProgram;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Makes the window active first, since a shortcut sent to an inactive window is not carried out. A
// failed wait ends only this helper.
void ShowActive(SampleProgram& program) {
  program.Main().show();
  program.Main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&program.Main()));
}

TEST(HelpMenuTest, TheLastMenuHoldsHelpWithF1AndAbout) {
  SampleProgram program;
  const QList<QAction*> menus = program.Main().MenuBar()->actions();
  ASSERT_FALSE(menus.isEmpty());
  EXPECT_EQ(menus.back()->text(), "&Help");
  const QList<QAction*> entries = menus.back()->menu()->actions();
  // An ASSERT, because the entries are indexed up to 2 right after it.
  ASSERT_EQ(entries.size(), 3);  // the separator between them
  EXPECT_EQ(entries[0], program.Main().actHelp);
  EXPECT_EQ(entries[2], program.Main().actAbout);
  EXPECT_EQ(program.Main().actHelp->text(), "Kavelstrum help");
  // The standard help key stands for F1 on Windows and Linux; the tests below press F1 itself.
  EXPECT_EQ(program.Main().actHelp->shortcut(), QKeySequence(QKeySequence::HelpContents));
  EXPECT_EQ(program.Main().actAbout->text(), "About Kavelstrum");
}

TEST(HelpMenuTest, F1OpensTheHelpPageTheBuildWroteFromTheUserGuide) {
  SampleProgram program;
  // The path comes from the build as a macro, so the test reads the very page that build produced.
  program.controller->Help().SetHelpPage(KAVELSTRUM_HELP_PAGE);
  QStringList messages;
  // Collecting the messages keeps a message box from blocking the test and lets it prove that none
  // was shown.
  program.controller->Help().ShowMessage = [&](const QString& message) { messages << message; };
  ShowActive(program);

  QTest::keyClick(&program.Main(), Qt::Key_F1);

  EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
  // Comparing the whole list checks both the path and that the opener was called exactly once.
  ASSERT_EQ(program.documents.opened, std::vector<std::string>{KAVELSTRUM_HELP_PAGE});

  // One page for users, offline: the README's part for users and the documents, pictures inside.
  const std::string page = kavtest::ReadWholeFile(KAVELSTRUM_HELP_PAGE);
  // The title is put together from the program's own version, so a page left over from another
  // version fails here.
  EXPECT_TRUE(Contains(page, "<title>Kavelstrum " + VersionText() + " help</title>")) << page.substr(0, 400);
  for (const char* part : {"<h2>Using the window</h2>", "<h2>Where files live</h2>", "<h2>Windows</h2>",
                           "Creature files (", "<h1>Genomes: a creature as the game shows it, at every age</h1>",
                           "<h1>The sample creature</h1>", "src=\"data:image/png;base64,iVBOR",
                           "src=\"data:image/gif;base64,R0lGOD"}) {
    // Headings prove that each document was taken in; the "data:" sources prove that pictures sit
    // inside the page rather than beside it.
    EXPECT_TRUE(Contains(page, part)) << part;
  }
  // Nothing for developers, and nothing fetched from elsewhere.
  for (const char* part : {"For developers", "<h1>Performance</h1>", "scripts/build-qt-windows", "src=\"http",
                           "genome-ages.png\"", "sample-walk.gif\""}) {
    // A picture's file name right before a closing quote would mean a link to a separate file, and
    // an "http" source would need the network.
    EXPECT_FALSE(Contains(page, part)) << part;
  }
}

TEST(HelpMenuTest, AMissingPageOrAPageTheSystemCannotOpenIsSaid) {
  kavtest::TempDir dir;
  struct Case {
    std::filesystem::path page;
    bool systemOpens;
    const char* message;
  };
  // The two ways to fail: in the first the opener would succeed but there is no file to hand it,
  // in the second the page exists and the opener refuses it.
  const Case cases[] = {
      {dir.path() / "kavelstrum-help.html", true, "is missing"},
      {KAVELSTRUM_HELP_PAGE, false, "could not be opened"},
  };
  for (const Case& c : cases) {
    // A fresh program for each case, so that the recorded documents and messages start empty.
    SampleProgram program;
    program.controller->Help().SetHelpPage(c.page);
    program.documents.succeeds = c.systemOpens;
    QStringList messages;
    program.controller->Help().ShowMessage = [&](const QString& message) { messages << message; };
    ShowActive(program);

    QTest::keyClick(&program.Main(), Qt::Key_F1);

    ASSERT_EQ(messages.size(), 1) << c.page;
    EXPECT_TRUE(messages[0].contains(c.message)) << messages[0].toStdString();
    // The message has to name the full path, so that the user can see which file is meant.
    EXPECT_TRUE(messages[0].contains(QString::fromStdString(c.page.string()))) << messages[0].toStdString();
    // A missing page is noticed before the opener is called, giving 0 calls; a refused page has
    // been handed over once.
    EXPECT_EQ(program.documents.opened.size(), c.systemOpens ? 0u : 1u) << c.page;
  }
}

TEST(HelpMenuTest, TheAboutBoxShowsTheIconVersionLicenceLibrariesAndCompiler) {
  SampleProgram program;
  ShowActive(program);
  int shown = 0;
  QString title, text;
  bool iconShown = false;
  // Replaces the blocking modal run. The texts are copied out while the dialog exists, because it
  // belongs to the command and the checks come after that has ended.
  program.controller->RunModal = [&](QDialog& dialog) {
    auto* about = qobject_cast<frmAbout*>(&dialog);
    ASSERT_NE(about, nullptr);
    ++shown;
    about->show();
    title = about->ui()->lblTitle->text();
    text = about->ui()->txtAbout->toPlainText();
    iconShown = !about->ui()->lblIcon->pixmap().isNull();
    kavtest::SaveScreen(*about, "about-box.png");
    QTest::mouseClick(about->ui()->cmdOk, Qt::LeftButton);
    // The OK click is handled at once, so the box must already be closed here.
    EXPECT_FALSE(about->isVisible());
  };

  program.ChooseFromMenu("menuHelp", program.Main().actAbout);

  // Without this check the title and text below could simply be empty because the box never came
  // up.
  ASSERT_EQ(shown, 1);
  EXPECT_TRUE(iconShown);
  EXPECT_TRUE(title.contains(QString::fromStdString("Kavelstrum " + VersionText()))) << title.toStdString();
  EXPECT_TRUE(text.contains("MIT licence")) << text.toStdString();
  EXPECT_TRUE(text.contains("Permission is hereby granted, free of charge")) << "the licence's own text";
  // The libraries this build links, each with its version and licence.
  const QStringList lines = text.split('\n');
  // Matches a whole line, so the version and licence must follow the name exactly; the version is
  // that of the Qt headers compiled against.
  EXPECT_TRUE(lines.contains(QString::fromUtf8("Qt %1 \u2014 LGPL-3.0-only").arg(QT_VERSION_STR))) << text.toStdString();
  // The leading line break ties the name to the start of a line, and only the major version is
  // fixed, so minor updates pass.
  EXPECT_TRUE(text.contains(QString::fromUtf8("\nnlohmann-json 3."))) << text.toStdString();
#ifdef KAVELSTRUM_HAVE_LIBWMF
  EXPECT_TRUE(text.contains(QString::fromUtf8("\nlibwmf 0.2"))) << text.toStdString();
#else
  EXPECT_FALSE(text.contains("libwmf")) << "a build without libwmf does not name it";
#endif
  // Walks the build's own table, so a library added there is checked without a change to this
  // test.
  for (const BuildLibrary& library : kBuildLibraries) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(library.name))) << library.name;
    EXPECT_TRUE(text.contains(QString::fromUtf8(library.licence))) << library.name;
  }
  EXPECT_TRUE(text.contains(QString("Built with %1").arg(kBuildCompiler))) << text.toStdString();
#ifdef __GNUC__
  // Clang defines this macro as well as GCC, hence the two accepted names.
  EXPECT_TRUE(QString(kBuildCompiler).startsWith("GCC ") || QString(kBuildCompiler).startsWith("Clang "));
#endif
}

TEST(HelpMenuTest, EveryWindowShowsTheProgramIconAtTheSizesOfTheResources) {
  SampleProgram program;
  const QList<QSize> sizes = program.Main().windowIcon().availableSizes();
  for (int size : kProgramIconSizes) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
  // The smallest icon is where an empty or failed rendering shows first; the pixel read below is
  // near its centre.
  const QImage small = program.Main().windowIcon().pixmap(16, 16).toImage();
  ASSERT_FALSE(small.isNull());
  EXPECT_GT(qAlpha(small.pixel(8, 8)), 0) << "drawn, not empty";
}

}  // namespace
}  // namespace kav
