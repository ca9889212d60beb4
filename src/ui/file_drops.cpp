#include "ui/file_drops.h"

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <vector>

#include "core/path_text.h"

namespace kav {

void FileDrops::Bind(DropAction action, QAction* entry, std::function<void(const QString& path)> open) {
  bindings_[action] = Binding{entry, std::move(open)};
}

void FileDrops::Watch(QWidget* window) {
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (control->acceptDrops()) control->installEventFilter(this);
  }
}

std::optional<std::pair<const FileDrops::Binding*, QString>> FileDrops::Taken(const QMimeData* data) const {
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  std::vector<std::filesystem::path> files;
  // A link that is no local file is no file to open: it stays an empty path, which is refused.
  for (const QUrl& url : data->urls()) files.push_back(url.isLocalFile() ? PathFromUtf8(url.toLocalFile().toStdString()) : std::filesystem::path());
  const auto found = bindings_.find(DropActionFor(files));
  if (found == bindings_.end() || !found->second.Entry->isEnabled()) return std::nullopt;
  return std::make_pair(&found->second, data->urls().front().toLocalFile());
}

bool FileDrops::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return QObject::eventFilter(watched, event);
  }
  auto* drop = static_cast<QDropEvent*>(event);
  // Dragged text over a control that takes it is the control's business.
  if (!drop->mimeData()->hasUrls() && watched->isWidgetType() && !static_cast<QWidget*>(watched)->isWindow()) {
    return false;
  }
  const auto taken = Taken(drop->mimeData());
  if (!taken) {
    drop->ignore();
    return true;
  }
  drop->acceptProposedAction();
  if (type == QEvent::Drop) {
    // Opened once the drop is over, so that the program the file came from is not kept waiting
    // on what opening it may show.
    QTimer::singleShot(0, this, [open = taken->first->Open, path = taken->second] { open(path); });
  }
  return true;
}

}  // namespace kav
