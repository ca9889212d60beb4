// The choices that go with opening a genome: the creature's sex, and (folded away behind
// "Variant", since the game's genomes use none) its variant 1..8. "Ok" accepts, "Cancel", Escape
// and the close box cancel. The dialog keeps its choices from one opening to the next.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "editor/genome_link.h"

namespace Ui {
class frmGenome;
}

namespace kav {

class frmGenome : public QDialog {
  Q_OBJECT
 public:
  explicit frmGenome(QWidget* parent = nullptr);
  ~frmGenome() override;

  Ui::frmGenome* ui() { return ui_.get(); }

  // Readies the dialog for the genome file `fileName`: its name shown, nothing accepted yet.
  void Prepare(const QString& fileName);
  GenomeChoice Choice() const;
  bool Accepted() const { return result() == QDialog::Accepted; }

 private:
  void ShowVariant(bool shown);

  std::unique_ptr<Ui::frmGenome> ui_;
};

}  // namespace kav
