#include "ui/qt_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QLocale>
#include <QStandardPaths>
#include <QTime>
#include <filesystem>
#include <optional>

#include "core/path_text.h"
#include "core/platform_files.h"

namespace kav {

namespace {

// The settings file QSettings would read and write, where settings live in a file: the user's
// configuration folder, then the organisation's folder and the application's ".conf" file.
std::optional<std::filesystem::path> SettingsFile() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
  return std::nullopt;  // the registry, or the system's own preferences store
#else
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (folder.isEmpty()) return std::nullopt;
  return PathFromUtf8((folder + "/Kavelstrum/Kavelstrum.conf").toStdString());
#endif
}

}  // namespace

QtSettingsStore::QtSettingsStore() {
  // QSettings reads its file when it is made and replaces it when it writes: a pipe there would
  // hold the program, a device would be replaced by a file.
  if (const std::optional<std::filesystem::path> file = SettingsFile()) {
    const std::optional<platform::PathFacts> facts = platform::LookAt(*file);
    if (facts && facts->type != platform::EntryType::Regular) {
      qWarning("The settings file %s is not a file; the settings are kept for this run only.",
               Utf8FromPath(*file).c_str());
      return;
    }
  }
  settings_ = std::make_unique<QSettings>("Kavelstrum", "Kavelstrum");
}

std::string QtSettingsStore::GetSetting(const std::string& section, const std::string& key,
                                        const std::string& defaultValue) {
  if (!settings_) {
    const auto kept = thisRunOnly_.find(section + "/" + key);
    return kept == thisRunOnly_.end() ? defaultValue : kept->second;
  }
  QString path = QString::fromStdString(section + "/" + key);
  if (!settings_->contains(path)) return defaultValue;
  return settings_->value(path).toString().toStdString();
}

void QtSettingsStore::SaveSetting(const std::string& section, const std::string& key, const std::string& value) {
  if (!settings_) {
    thisRunOnly_[section + "/" + key] = value;
    return;
  }
  settings_->setValue(QString::fromStdString(section + "/" + key), QString::fromStdString(value));
  settings_->sync();
}

QtPlatformServices::QtPlatformServices() { clock_.start(); }

void QtPlatformServices::Beep() { QApplication::beep(); }

void QtPlatformServices::ProcessEvents() { QCoreApplication::processEvents(); }

std::string QtPlatformServices::TimeOfDayText() {
  // The user's own time format, with seconds but without the time zone.
  QLocale locale;
  QString format = locale.timeFormat(QLocale::LongFormat);
  format.remove(QLatin1Char('t'));
  return locale.toString(QTime::currentTime(), format.trimmed()).toStdString();
}

double QtPlatformServices::MonotonicSeconds() { return static_cast<double>(clock_.nsecsElapsed()) / 1e9; }

bool QtDocumentOpener::OpenDocument(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace kav
