// Files dropped on a window: a drop the rule of editor/file_drop.h takes is opened by the command
// bound to its action, exactly as that command's menu entry opens a chosen file, and only while
// the entry is enabled; every other drop is refused (the forbidden-drop cursor) and changes nothing.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>

#include "editor/file_drop.h"

class QAction;
class QMimeData;
class QWidget;

namespace kav {

class FileDrops : public QObject {
  Q_OBJECT
 public:
  // What a drop of `action` does with the dropped file, and the menu entry it stands for.
  void Bind(DropAction action, QAction* entry, std::function<void(const QString& path)> open);
  // Takes drops on `window` and on those of its controls that take drops of their own (a text box
  // takes dragged text; dragged files go by the rule).
  void Watch(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Binding {
    QAction* Entry;
    std::function<void(const QString& path)> Open;
  };
  // The binding and file of a drop that is taken, or none.
  std::optional<std::pair<const Binding*, QString>> Taken(const QMimeData* data) const;

  std::map<DropAction, Binding> bindings_;
};

}  // namespace kav
