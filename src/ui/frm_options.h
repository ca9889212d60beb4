// The options window: switches the image cache on and off, shows the memory it holds and
// empties it. It does not block the main window; its close box only hides it.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

namespace Ui {
class frmOptions;
}

namespace kav {

class frmOptions : public QWidget {
  Q_OBJECT
 public:
  // `cacheSize` gives the cache's size in bytes; `flush` empties the cache.
  frmOptions(std::function<int64_t()> cacheSize, std::function<void()> flush, QWidget* parent = nullptr);
  ~frmOptions() override;

  bool UseCache() const;
  // Sets the check box as the program does (the click handler's mode text follows through
  // useCacheChanged).
  void SetUseCache(bool on);
  // Recomputes the size and shows it in lblSize.
  void ShowSize();
  // The program is unloading the window: its close is accepted.
  void MarkUnloading() { unloading_ = true; }

 signals:
  void useCacheChanged(bool on);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::frmOptions> ui_;
  std::function<int64_t()> cacheSize_;
  std::function<void()> flush_;
  bool unloading_ = false;
};

}  // namespace kav
