#include "ui/caption_progress_bar.h"

#include <algorithm>

namespace kav {

CaptionProgressBar::CaptionProgressBar(QWidget* parent) : QProgressBar(parent) {
  setTextVisible(true);
  setAlignment(Qt::AlignCenter);
  setMinimum(0);
  Show();
}

void CaptionProgressBar::SetCaption(const std::string& caption) {
  caption_ = caption;
  update();
}

void CaptionProgressBar::SetValue(int32_t value) {
  value_ = value;
  Show();
}

void CaptionProgressBar::SetMax(int32_t max) {
  max_ = max;
  Show();
}

void CaptionProgressBar::Advance(int32_t amount) {
  // Widen before adding, so a bar advanced past the 32-bit range stays full instead of wrapping.
  value_ = static_cast<int32_t>(std::clamp<int64_t>(int64_t{value_} + amount, INT32_MIN, INT32_MAX));
  Show();
}

QString CaptionProgressBar::text() const { return QString::fromStdString(caption_); }

void CaptionProgressBar::Show() {
  // QProgressBar needs 0 <= value <= maximum; ours may leave that range.
  int shownMax = std::max(max_, 1);
  setMaximum(max_ <= 0 ? 1 : shownMax);
  int shown = max_ <= 0 ? (value_ > 0 ? 1 : 0) : std::clamp(value_, 0, shownMax);
  setValue(shown);
  update();
}

}  // namespace kav
