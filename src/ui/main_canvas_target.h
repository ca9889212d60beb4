// The main window's canvas as the composition draws on it: the pixels go to the canvas, and the
// size-mode rule is the one of the "Image" page.
#pragma once

#include "render/composition.h"

namespace kav {

class frmMain;

class MainCanvasTarget : public CompositionTarget {
 public:
  explicit MainCanvasTarget(frmMain& window) : window_(window) {}
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override;
  void SetPixels(int32_t x, int32_t y, const uint32_t* colours, int32_t count) override;
  void Refresh() override;
  bool PersistentImage() const override;
  void SetPersistentImage(bool on) override;
  void Erase() override;
  std::optional<ErrorCode> ApplySizeMode(int32_t left, int32_t top, int32_t right, int32_t bottom, double globalX,
                                         double globalY, bool lenient) override;

 private:
  frmMain& window_;
};

}  // namespace kav
