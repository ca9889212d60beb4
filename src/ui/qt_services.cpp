#include "ui/qt_services.h"

#include <QApplication>
#include <QLocale>
#include <QTime>

namespace kav {

QtSettingsStore::QtSettingsStore() : settings_("Kavelstrum", "Kavelstrum") {}

std::string QtSettingsStore::GetSetting(const std::string& section, const std::string& key,
                                        const std::string& defaultValue) {
  QString path = QString::fromStdString(section + "/" + key);
  if (!settings_.contains(path)) return defaultValue;
  return settings_.value(path).toString().toStdString();
}

void QtSettingsStore::SaveSetting(const std::string& section, const std::string& key, const std::string& value) {
  settings_.setValue(QString::fromStdString(section + "/" + key), QString::fromStdString(value));
  settings_.sync();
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

}  // namespace kav
