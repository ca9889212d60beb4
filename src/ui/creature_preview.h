// The Body data editor's live creature: the creature composed from the points in memory, shown at a
// whole factor with a checkerboard where nothing was drawn, and optionally a reference creature (the
// "ghost") drawn half-transparent under it, both placed so that their bodies start at the same spot.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace kav {

class CreaturePreview : public QWidget {
  Q_OBJECT
 public:
  explicit CreaturePreview(QWidget* parent = nullptr);

  // A picture (transparent where nothing was drawn) and where the Body's origin lies in it.
  void SetCreature(const QImage& picture, QPoint origin);
  void SetGhost(const QImage& picture, QPoint origin);
  void ClearGhost();
  void SetFactor(int factor);
  int Factor() const { return factor_; }
  const QImage& Creature() const { return creature_; }
  bool HasGhost() const { return !ghost_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Fit();

  QImage creature_, ghost_;
  QPoint creatureOrigin_, ghostOrigin_;
  int factor_ = 2;
  // Where the common origin lies in the widget, in picture pixels.
  QPoint origin_;
};

}  // namespace kav
