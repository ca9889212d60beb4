/*
 * Wires the image cache window: the check box is passed on as useCacheChanged, while the two
 * callbacks handed to the constructor measure the cache for the size label and empty it.
 */
#include "ui/frm_options.h"

#include <QCloseEvent>
#include <QSignalBlocker>

#include "render/composition.h"
#include "ui_frm_options.h"

namespace kav {

frmOptions::frmOptions(std::function<int64_t()> cacheSize, std::function<void()> flush, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui_(new Ui::frmOptions),
      cacheSize_(std::move(cacheSize)),
      flush_(std::move(flush)) {
  ui_->setupUi(this);
  setFixedSize(sizeHint());
  connect(ui_->chkUseCache, &QCheckBox::toggled, this, &frmOptions::useCacheChanged);
  connect(ui_->cmdUpdate, &QPushButton::clicked, this, &frmOptions::ShowSize);
  connect(ui_->cmdFlush, &QPushButton::clicked, this, [this] {
    // Flush first, so that the size read next is that of the emptied cache.
    flush_();
    ShowSize();
  });
  connect(ui_->cmdOk, &QPushButton::clicked, this, &QWidget::hide);
  // Loading the window shows the size once.
  ShowSize();
}

frmOptions::~frmOptions() = default;

bool frmOptions::UseCache() const { return ui_->chkUseCache->isChecked(); }

void frmOptions::SetUseCache(bool on) {
  {
    // The box reports toggled by itself when its state changes; without the block such a change
    // would send useCacheChanged twice, here and below.
    QSignalBlocker quiet(ui_->chkUseCache);
    ui_->chkUseCache->setChecked(on);
  }
  // The click handler runs once, whether or not the state changed.
  emit useCacheChanged(on);
}

void frmOptions::ShowSize() { ui_->lblSize->setText(QString::fromStdString(ImageCacheSizeText(cacheSize_()))); }

void frmOptions::closeEvent(QCloseEvent* event) {
  if (unloading_) {
    event->accept();
    return;
  }
  event->ignore();
  hide();
}

}  // namespace kav
