// The window program: parses the command line, finds the program folder and runs the main
// window's load sequence, then opens the creature file or genome the command line names, if any.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

#include "app/console_text.h"

#include "core/command_line.h"
#include "core/installed_files.h"
#include "core/path_text.h"
#include "core/platform_paths.h"
#include "core/version.h"
#include "ui/game_search.h"
#include "ui/help_controller.h"
#include "ui/main_controller.h"
#include "ui/qt_services.h"

namespace {

// The text of --help, --version or a wrong command line, written where the program was started
// from (app/console_text.h); a program started without a console (from Explorer) shows it in a
// message box instead. Returns `status`.
int Say(int argc, char** argv, kav::ConsoleStream stream, const QString& text, int status) {
  if (kav::WriteConsoleText(stream, text.toStdString())) return status;
  QApplication app(argc, argv);
  if (stream == kav::ConsoleStream::Error) {
    QMessageBox::warning(nullptr, "Kavelstrum", text.trimmed());
  } else {
    QMessageBox::information(nullptr, "Kavelstrum", text.trimmed());
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Kavelstrum composes a picture of a Creatures 3 creature from the game's body-part sprites.");
  QCommandLineOption help({"h", "help"}, "Displays help on commandline options.");
  QCommandLineOption version({"v", "version"}, "Displays version information.");
  QCommandLineOption gameDir("game-dir",
                             "Use DIR as the game folder for this run. It is tested like a folder chosen in the "
                             "game-folder dialog and remembered when the program closes.",
                             "DIR");
  parser.addOptions({help, version, gameDir});
  parser.addPositionalArgument(
      "FILE", "A creature file (*.kavcreature) or a genome (*.gen) to open once the window is ready.", "[FILE]");
  QStringList arguments;
  for (const std::string& argument : kav::CommandLineArguments(argc, argv)) arguments << QString::fromStdString(argument);
  // Read before any window exists, so that --help works without a display.
  if (!parser.parse(arguments)) return Say(argc, argv, kav::ConsoleStream::Error, parser.errorText() + "\n", 2);
  if (parser.positionalArguments().size() > 1) {
    return Say(argc, argv, kav::ConsoleStream::Error,
               QString("Only one file can be opened; %1 were given.\n").arg(parser.positionalArguments().size()), 2);
  }
  if (parser.isSet(help)) {
    return Say(argc, argv, kav::ConsoleStream::Output,
               "Usage: kavelstrum [options] [FILE]\n" + parser.helpText().section('\n', 1), 0);
  }
  if (parser.isSet(version)) {
    return Say(argc, argv, kav::ConsoleStream::Output,
               QString::fromStdString("Kavelstrum " + kav::VersionText() + "\n"), 0);
  }

  QApplication app(argc, argv);
  QApplication::setOrganizationName("Kavelstrum");
  QApplication::setApplicationName("Kavelstrum");
  QApplication::setApplicationVersion(QString::fromStdString(kav::VersionText()));
  // The desktop entry the window belongs to (its icon, and the name a Wayland desktop shows).
  QApplication::setDesktopFileName("io.github.kavelstrum.Kavelstrum");
  // The program ends when the main window is closed, or when the log window is closed after a
  // fatal error; not when the last visible window happens to go.
  QApplication::setQuitOnLastWindowClosed(false);

  const std::filesystem::path exeDir = kav::PathFromUtf8(QCoreApplication::applicationDirPath().toStdString());
  const std::filesystem::path userDir = kav::UserDataFolder(qEnvironmentVariable(kav::kDataHomeVariable).toStdString(),
                                                            QDir::homePath().toStdString());
  const std::filesystem::path programFolder = kav::ProgramFolderFor(exeDir, userDir);

  kav::QtSettingsStore store;
  kav::StartupOptions options;
  options.defaultC3Dir = kav::DefaultC3Dir(QDir::homePath().toStdString());
  if (parser.isSet(gameDir)) {
    options.gameDirOverride = QDir::toNativeSeparators(QDir(parser.value(gameDir)).absolutePath()).toStdString();
  } else if (store.GetSetting("Config", "C3Dir", "").empty()) {
    // Started for the first time: the one game installed here, when there is exactly one;
    // installed without a game, the program opens on its sample.
    if (const std::optional<kav::FoundGame> game = kav::TheOneInstalledGame(store, options.firstStartNote)) {
      options.defaultC3Dir = kav::Utf8FromPath(game->Folder);
    } else {
      options.defaultC3Dir = kav::FirstStartGameFolder(options.defaultC3Dir, exeDir, userDir);
    }
  }

  kav::QtPlatformServices services;
  kav::MainController controller(programFolder, options, store, services);
  controller.Help().SetHelpPage(kav::ShippedFile(exeDir, kav::kHelpPageName));
  controller.Start(parser.positionalArguments().value(0));
  return app.exec();
}
