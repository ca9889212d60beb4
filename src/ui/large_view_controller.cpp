/*
 * Shows the main window's canvas, or an animation frame in its stead, in a second window at a
 * factor held by one zoom object. Changes of canvas, frame or room run through Follow, which gives
 * the sizes to the zoom, and then Show, which applies the factor, status text and cursor. Zoom
 * steps also shift the scroll bars to hold an anchor point still. Mouse input comes through one
 * event filter on both viewport and picture, and the window's place is stored on closing and on
 * unloading.
 */
#include "ui/large_view_controller.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "output/canvas.h"
#include "ui/canvas_picture.h"
#include "ui/canvas_widget.h"
#include "ui/frm_large_view.h"
#include "ui/frm_main.h"
#include "ui_frm_large_view.h"
#include "ui_frm_main.h"

namespace kav {

namespace {

WindowPlace PlaceOf(const QRect& rect) { return WindowPlace{rect.left(), rect.top(), rect.width(), rect.height()}; }

std::vector<WindowPlace> ScreenAreas() {
  std::vector<WindowPlace> areas;
  // The primary screen goes first and is skipped in the loop below, so it is listed once.
  if (QScreen* primary = QGuiApplication::primaryScreen()) areas.push_back(PlaceOf(primary->availableGeometry()));
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen != QGuiApplication::primaryScreen()) areas.push_back(PlaceOf(screen->availableGeometry()));
  }
  return areas;
}

}  // namespace

LargeViewController::LargeViewController(frmMain& main, SettingsStore& store)
    : main_(main), store_(store), window_(std::make_unique<frmLargeView>()) {
  area_ = window_->ui()->scrLargeView;
  picture_ = window_->ui()->picLarge;
  picture_->SetCanvas(&main_.GetCanvas());
  window_->setMinimumSize(kLargeViewMinimumWidth, kLargeViewMinimumHeight);
  // F11 opens and closes the view from either window.
  window_->addAction(main_.actLargeView);

  connect(main_.ui()->picImage, &CanvasWidget::changed, this, &LargeViewController::Follow);
  // Unlike toggled, triggered is not sent by setChecked, so Open and the closing handler can set
  // the check mark without coming back here.
  connect(main_.actLargeView, &QAction::triggered, this, [this](bool open) {
    if (open) {
      Open();
    } else {
      Close();
    }
  });
  connect(window_->actZoomIn, &QAction::triggered, this, [this] { ZoomAtCentre(&LargeViewZoom::In); });
  connect(window_->actZoomOut, &QAction::triggered, this, [this] { ZoomAtCentre(&LargeViewZoom::Out); });
  connect(window_->actZoomFit, &QAction::triggered, this, [this] { ZoomAtCentre(&LargeViewZoom::Fit); });
  connect(window_.get(), &frmLargeView::closing, this, [this] {
    Remember(false);
    main_.actLargeView->setChecked(false);
  });
  // Mouse events over the picture reach the picture first; the viewport gets those beside it and
  // its own resizes. Both need the filter.
  area_->viewport()->installEventFilter(this);
  picture_->installEventFilter(this);
  Follow();
}

LargeViewController::~LargeViewController() = default;

bool LargeViewController::IsOpen() const { return window_->isVisible(); }

void LargeViewController::Open() {
  main_.actLargeView->setChecked(true);
  // The stored place is read only for a hidden window; one already open stays where the user put
  // it and just comes to the front.
  if (!IsOpen()) {
    const WindowPlace place = LargeViewPlace(ReadLargeViewSettings(store_).Place, ScreenAreas());
    window_->resize(place.Width, place.Height);
    window_->move(place.Left, place.Top);
    window_->show();
  }
  window_->raise();
  window_->activateWindow();
}

void LargeViewController::Close() { window_->close(); }

void LargeViewController::Restore() {
  if (restored_) return;
  // Set whether or not the window opens, so a later call cannot bring back a window the user has
  // closed since.
  restored_ = true;
  if (ReadLargeViewSettings(store_).Open) Open();
}

void LargeViewController::Unload() {
  if (!IsOpen()) return;
  Remember(true);
  // Hidden and not closed, because the closing handler would overwrite the stored state with "not
  // open".
  window_->hide();
}

// x() and y() include the window frame while width() and height() leave it out, which matches the
// move() and resize() in Open.
void LargeViewController::Remember(bool open) {
  SaveLargeViewSettings(store_, LargeViewSettings{WindowPlace{window_->x(), window_->y(), window_->width(),
                                                              window_->height()},
                                                  open});
}

void LargeViewController::ShowFrame(const QImage* frame) {
  picture_->ShowPicture(frame);
  Follow();
}

void LargeViewController::Follow() {
  const QSize shown = picture_->ShownSize();
  // This is the room as if no scroll bars were shown. With the viewport's present size, fitting
  // would depend on whether the bars happen to be visible.
  const QSize room = area_->maximumViewportSize();
  zoom_.SetSizes(shown.width(), shown.height(), room.width(), room.height());
  Show();
}

void LargeViewController::Show() {
  // The factor goes first, since Pannable reads scroll ranges that follow from the picture's new
  // size.
  picture_->SetFactor(zoom_.Factor());
  window_->StatusLine()->setText(QString::fromStdString(zoom_.StatusText()));
  const QCursor cursor = Pannable() ? QCursor(dragStart_ ? Qt::ClosedHandCursor : Qt::OpenHandCursor) : QCursor();
  picture_->setCursor(cursor);
}

bool LargeViewController::Pannable() const {
  return area_->horizontalScrollBar()->maximum() > 0 || area_->verticalScrollBar()->maximum() > 0;
}

void LargeViewController::ZoomAtCentre(bool (LargeViewZoom::*step)()) {
  Zoom(step, area_->viewport()->rect().center());
}

// The picture's corner must be read before the step, which changes the layout. With the corner at
// -100 and the anchor at 50, the point under the anchor lies 150 into the picture; if the step
// doubles the picture, it lies at 300, and a scroll value of 250 keeps it in place.
void LargeViewController::Zoom(bool (LargeViewZoom::*step)(), QPoint anchor) {
  const int oldFactor = zoom_.Factor();
  const QPoint pictureAt = picture_->pos();
  if (!(zoom_.*step)()) return;
  Show();
  // The picture's new size has set the scroll bars' ranges; they clamp what is asked.
  area_->horizontalScrollBar()->setValue(ScrollToKeep(pictureAt.x(), anchor.x(), oldFactor, zoom_.Factor()));
  area_->verticalScrollBar()->setValue(ScrollToKeep(pictureAt.y(), anchor.y(), oldFactor, zoom_.Factor()));
  Show();
}

bool LargeViewController::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      break;
    default:
      // Other events also come while the window is being taken apart, when the scroll area is no
      // longer one.
      return QObject::eventFilter(watched, event);
  }
  QWidget* viewport = area_->viewport();
  switch (event->type()) {
    case QEvent::Resize:
      if (watched == viewport) Follow();
      break;
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      // Without Ctrl the event passes on, and the wheel scrolls as usual.
      if (!(wheel->modifiers() & Qt::ControlModifier)) break;
      // The position is relative to whichever widget got the event, while Zoom expects viewport
      // coordinates.
      const QPoint at = static_cast<QWidget*>(watched)->mapTo(viewport, wheel->position().toPoint());
      if (wheel->angleDelta().y() > 0) Zoom(&LargeViewZoom::In, at);
      if (wheel->angleDelta().y() < 0) Zoom(&LargeViewZoom::Out, at);
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !Pannable()) break;
      // Screen coordinates are used because the picture moves under the mouse during the drag, and
      // positions relative to it would shift along.
      dragStart_ = mouse->globalPosition().toPoint();
      dragScroll_ = QPoint(area_->horizontalScrollBar()->value(), area_->verticalScrollBar()->value());
      Show();
      return true;
    }
    case QEvent::MouseMove: {
      if (!dragStart_) break;
      const QPoint moved = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *dragStart_;
      // Counted from the start of the drag, not from the last move, so running against an edge
      // adds no drift. From a scroll value of 100, moving 30 to the right gives 70.
      area_->horizontalScrollBar()->setValue(dragScroll_.x() - moved.x());
      area_->verticalScrollBar()->setValue(dragScroll_.y() - moved.y());
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (!dragStart_ || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
      // Cleared before Show, which picks the closed or open hand by it.
      dragStart_.reset();
      Show();
      return true;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kav
