/*
 * Passes the composition's drawing calls on to the main window's canvas, which is fetched through
 * the window at each call; only the size-mode request goes to the window itself.
 */
#include "ui/main_canvas_target.h"

#include "output/canvas.h"
#include "ui/frm_main.h"

namespace kav {

void MainCanvasTarget::SetPixel(int32_t x, int32_t y, uint32_t colour) { window_.GetCanvas().SetPixel(x, y, colour); }

void MainCanvasTarget::SetPixels(int32_t x, int32_t y, const uint32_t* colours, int32_t count) {
  window_.GetCanvas().SetPixels(x, y, colours, count);
}

void MainCanvasTarget::Refresh() { window_.GetCanvas().Refresh(); }

bool MainCanvasTarget::PersistentImage() const { return window_.GetCanvas().PersistentImage(); }

void MainCanvasTarget::SetPersistentImage(bool on) { window_.GetCanvas().SetPersistentImage(on); }

void MainCanvasTarget::Erase() { window_.GetCanvas().Erase(); }

// The two unnamed doubles are the interface's globalX and globalY. They are ignored, so a caller
// can't move the picture by passing other values here.
std::optional<ErrorCode> MainCanvasTarget::ApplySizeMode(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                                         double, double, bool lenient) {
  // The window reads the global offsets from its own boxes, as the composition did.
  return window_.ApplySizeMode(CanvasExtent{left, top, right, bottom}, lenient);
}

}  // namespace kav
