/*
 * Builds the About box's text as one HTML string from constants of the build and the licence
 * resource, then puts it into the form. Library, compiler and licence texts are escaped on the way
 * in, so that a "<" in them shows as itself.
 */
#include "ui/frm_about.h"

#include <QFile>

#include "build_info.h"
#include "core/version.h"
#include "ui/program_icon.h"
#include "ui_frm_about.h"

namespace kav {

namespace {

QString Escaped(const char* text) { return QString::fromUtf8(text).toHtmlEscaped(); }

// The licence's text, kept in the resources from the LICENSE file of the source tree.
QString LicenceText() {
  QFile file(":/licence/LICENSE");
  // A failed open gives an empty text, which leaves the licence heading with nothing below it.
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

}  // namespace

QString AboutText() {
  // The year is the first four characters, so kReleaseDate must begin with it.
  const QString year = QString::fromLatin1(kReleaseDate).left(4);
  QString text;
  text += "<p>Kavelstrum composes pictures of Creatures 3 creatures from the body-part sprites and "
          "attachment files that the game installs.</p>";
  text += QString("<p>Copyright &copy; %1 The Kavelstrum developers.<br>Kavelstrum is free software under the "
                  "<b>MIT licence</b> (below).</p>")
              .arg(year);
  // One line a library: "Qt 6.4.2 — LGPL-3.0-only".
  text += "<p><b>Libraries this build uses</b>";
  for (const BuildLibrary& library : kBuildLibraries) {
    // The space belongs to the version, so a library with an empty one gives "Name — licence"
    // without a double space.
    const QString version = *library.version != '\0' ? " " + Escaped(library.version) : QString();
    // One arg call takes all three texts, so a "%2" inside a name is not replaced by the version.
    text += QString("<br>%1%2 \u2014 %3").arg(Escaped(library.name), version, Escaped(library.licence));
  }
  text += "</p>";
  text += QString("<p>Built with %1 for %2.</p>").arg(Escaped(kBuildCompiler), Escaped(kBuildSystem));
  text += "<p><b>The licence</b></p><p style=\"white-space: pre-wrap\">" + LicenceText().toHtmlEscaped() + "</p>";
  return text;
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent), ui_(new Ui::frmAbout) {
  ui_->setupUi(this);
  ui_->lblIcon->setPixmap(ProgramIcon().pixmap(64, 64));
  ui_->lblTitle->setText(QString("<h2>Kavelstrum %1</h2><p>Pictures of Creatures 3 creatures</p>")
                             .arg(QString::fromStdString(VersionText())));
  ui_->txtAbout->setHtml(AboutText());
}

frmAbout::~frmAbout() = default;

}  // namespace kav
