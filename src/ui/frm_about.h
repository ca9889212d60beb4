// Help › About Kavelstrum: the program's icon, name and version, what it is, its copyright and
// licence, the outside libraries this very build links with their licences (written by the build,
// cmake/build_info.cmake) and the compiler that built it. "OK", Escape and the close box close it.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class frmAbout;
}

namespace kav {

// The text of the box below its title, as HTML: the licence, the libraries, the compiler.
QString AboutText();

class frmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* parent = nullptr);
  ~frmAbout() override;

  Ui::frmAbout* ui() { return ui_.get(); }

 private:
  std::unique_ptr<Ui::frmAbout> ui_;
};

}  // namespace kav
