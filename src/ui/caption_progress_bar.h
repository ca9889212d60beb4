// A smooth progress bar with a caption drawn over it: the splash's pbProgress and the main
// window's pbDraw. The value may pass the maximum; the bar then shows full.
#pragma once

#include <QProgressBar>

#include "core/services.h"

namespace kav {

class CaptionProgressBar : public QProgressBar, public ProgressBar {
  Q_OBJECT
 public:
  explicit CaptionProgressBar(QWidget* parent = nullptr);

  void SetCaption(const std::string& caption) override;
  void SetValue(int32_t value) override;
  void SetMax(int32_t max) override;
  int32_t Max() const override { return max_; }
  void Advance(int32_t amount = 1) override;

  std::string Caption() const { return caption_; }
  int32_t Value() const { return value_; }
  QString text() const override;

 private:
  void Show();
  std::string caption_ = "Initializing";
  int32_t value_ = 0;
  int32_t max_ = 100;
};

}  // namespace kav
