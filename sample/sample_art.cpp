#include "sample_art.h"

#include "render/c16_writer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>

namespace sample {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

enum class Facing { Right, Left, Viewer, Away };

// What tells the two breeds apart: shape and colours.
struct Style {
  double bodyRx, bodyRy;   // half-width and half-height of the adult body
  double headRx, headRy;   // of the adult head
  double limbLength;       // factor on every limb length
  double limbThickness;    // factor on every limb radius
  bool ember;              // pointed ears, flame hair, striped back; else round ears, puffy hair, spots
  QColor fur, belly, outline, earInner, hair, marking, nose;
};

const Style kMeadow{36, 26, 23, 22, 1.0, 1.0, false,
                    QColor(168, 192, 96), QColor(232, 228, 176), QColor(60, 80, 32), QColor(232, 168, 160),
                    QColor(140, 100, 48), QColor(208, 224, 144), QColor(80, 56, 40)};
const Style kEmber{38, 21, 20, 24, 1.12, 0.8, true,
                   QColor(224, 96, 44), QColor(248, 200, 120), QColor(92, 28, 12), QColor(248, 176, 96),
                   QColor(248, 208, 64), QColor(168, 52, 20), QColor(64, 16, 8)};

const QColor kEyeWhite(248, 248, 240);
const QColor kPupil(40, 32, 48);
const QColor kMouth(136, 40, 48);
const QColor kSpeck(72, 48, 24);

struct Look {
  Style style;
  double body;  // scale of the body and the limbs
  double head;  // scale of the head, the ears and the hair (a baby's head is big for its body)
  double line;  // outline width
  bool female;
};

QColor Mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t);
}

Look MakeLook(const Creature& creature) {
  Look look{creature.breed == 0 ? kMeadow : kEmber, 1.0, 1.0, 1.5, creature.digit >= 4};
  const double grown = creature.age >= 4 ? 1.0 : (creature.age >= 2 ? 0.8 : 0.6);
  look.body = grown * (look.female ? 0.95 : 1.0);
  look.head = 0.4 + 0.6 * grown;
  look.line = std::max(1.0, 1.5 * grown);
  if (look.female) {
    look.style.fur = Mix(look.style.fur, QColor(255, 232, 240), 0.25);
    look.style.marking = Mix(look.style.marking, QColor(255, 232, 240), 0.2);
  }
  return look;
}

// ---------------------------------------------------------------------------------------------
// Geometry helpers. Screen coordinates: x to the right, y down; an angle turns clockwise.

QPointF Rotated(QPointF v, double degrees) {
  const double a = degrees * kDegree;
  return {v.x() * std::cos(a) - v.y() * std::sin(a), v.x() * std::sin(a) + v.y() * std::cos(a)};
}

// The direction `degrees` away from straight down, toward the front (+x) when positive.
QPointF Down(double degrees) { return {std::sin(degrees * kDegree), std::cos(degrees * kDegree)}; }

// The direction `degrees` away from straight up, clockwise.
QPointF Up(double degrees) { return Rotated({0, -1}, degrees); }

QPointF Normal(QPointF d) {
  const double len = std::hypot(d.x(), d.y());
  return len > 1e-9 ? QPointF(-d.y() / len, d.x() / len) : QPointF(1, 0);
}

QPoint Rounded(QPointF p) { return {static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))}; }

QPainterPath Ellipse(QPointF centre, double rx, double ry) {
  QPainterPath path;
  path.addEllipse(centre, rx, ry);
  return path;
}

// One outline around all the shapes (overlaps filled, whichever way each shape runs).
QPainterPath Union(std::initializer_list<QPainterPath> shapes) {
  QPainterPath all;
  for (const QPainterPath& shape : shapes) all = all.united(shape);
  return all;
}

// A segment with round ends of radius r0 at a and r1 at b.
QPainterPath Tapered(QPointF a, QPointF b, double r0, double r1) {
  const QPointF n = Normal(b - a);
  QPainterPath side;
  side.addPolygon(QPolygonF{a + n * r0, b + n * r1, b - n * r1, a - n * r0});
  side.closeSubpath();
  return Union({Ellipse(a, r0, r0), Ellipse(b, r1, r1), side});
}

// A leaf from `base` to `tip`, `width` wide at its widest.
QPainterPath Leaf(QPointF base, QPointF tip, double width) {
  const QPointF n = Normal(tip - base) * width;
  const QPointF mid = base + (tip - base) * 0.4;
  QPainterPath path(base);
  path.quadTo(mid + n, tip);
  path.quadTo(mid - n, base);
  path.closeSubpath();
  return path;
}

QPen Pen(const QColor& colour, double width) { return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void Fill(QPainter& p, const QPainterPath& path, const QColor& fill, const QColor& outline, double line) {
  p.setPen(Pen(outline, line));
  p.setBrush(fill);
  p.drawPath(path);
}

void FillPlain(QPainter& p, const QPainterPath& path, const QColor& fill) {
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(path);
}

// ---------------------------------------------------------------------------------------------
// A pose of a part: its joint points and how to draw each of its frames around them.

struct Sketch {
  std::vector<QPoint> points;  // joint points, in pixels from the drawing's origin
  int radius = 48;             // the drawing stays within this distance of the origin
  std::function<void(QPainter&, int frame)> draw;
};

struct PoseImages {
  std::vector<QImage> frames;
  std::vector<QPoint> points;
};

// The smallest rectangle holding every pixel that is not transparent (alpha 128 or more).
QRect OpaqueBox(const QImage& image) {
  const int width = image.width(), height = image.height();
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      if (qAlpha(row[x]) < 128) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Draws every frame of a pose on a scratch picture with the origin at a pixel centre, and cuts
// all frames to the one rectangle that holds each of them, so that the pose's joint points are
// the same for every frame.
PoseImages Render(const Sketch& sketch, int frames) {
  const int r = sketch.radius;
  std::vector<QImage> drawn;
  QRect box;
  for (int f = 0; f < frames; ++f) {
    QImage image(2 * r + 1, 2 * r + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(r + 0.5, r + 0.5);
    sketch.draw(p, f);
    p.end();
    box |= OpaqueBox(image);
    drawn.push_back(std::move(image));
  }
  for (const QPoint& point : sketch.points) box |= QRect(point + QPoint(r, r), QSize(1, 1));

  PoseImages out;
  for (const QImage& image : drawn) out.frames.push_back(image.copy(box));
  for (const QPoint& point : sketch.points) out.points.push_back(point + QPoint(r, r) - box.topLeft());
  return out;
}

PoseImages Mirrored(const PoseImages& in) {
  PoseImages out;
  for (const QImage& image : in.frames) out.frames.push_back(image.mirrored(true, false));
  const int width = in.frames.empty() ? 0 : in.frames.front().width();
  for (const QPoint& point : in.points) out.points.push_back({width - 1 - point.x(), point.y()});
  return out;
}

// ---------------------------------------------------------------------------------------------
// The body: six joints (neck, left thigh, right thigh, left humerus, right humerus, tail root),
// four poses tilting it, four pregnancy stages growing the belly.

constexpr std::array<double, 4> kBodyTilt{-14, -5, 4, 13};

Sketch BodySketch(const Look& look, Facing facing, int pose) {
  const Style& s = look.style;
  const double tilt = kBodyTilt[pose];
  const bool side = facing == Facing::Right;
  const double rx = s.bodyRx * look.body * (side ? 1.0 : 0.78);
  const double ry = s.bodyRy * look.body * (side ? 1.0 : std::cos(tilt * kDegree));
  // The creature's left is the viewer's right when it faces the viewer, the viewer's left when
  // it faces away.
  const double left = facing == Facing::Away ? -1.0 : 1.0;
  const double lean = side ? 0.0 : 0.01 * tilt;  // front and back views: how far the middle moves

  std::array<QPointF, 6> joints;
  if (side) {
    joints = {QPointF(0.62, -0.58), QPointF(-0.10, 0.62), QPointF(0.02, 0.66),
              QPointF(0.42, -0.12), QPointF(0.52, -0.04), QPointF(-0.86, 0.10)};
  } else {
    // Seen from the front or the back, leaning forward brings the neck down toward the middle
    // and the hips up; leaning back the other way.
    joints = {QPointF(0, -0.70 + lean),         QPointF(0.40 * left, 0.62 - 0.5 * lean),
              QPointF(-0.40 * left, 0.62 - 0.5 * lean), QPointF(0.68 * left, -0.25 + 0.5 * lean),
              QPointF(-0.68 * left, -0.25 + 0.5 * lean), QPointF(0.20 * left, 0.40)};
  }
  Sketch sketch;
  sketch.radius = 80;
  for (QPointF& j : joints) {
    QPointF at(j.x() * rx, j.y() * ry);
    sketch.points.push_back(Rounded(side ? Rotated(at, tilt) : at));
  }

  sketch.draw = [=, &look](QPainter& p, int stage) {
    if (side) p.rotate(tilt);
    QPainterPath shape = Ellipse(QPointF(0, 0), rx, ry);
    QPainterPath belly;
    if (side) {
      if (stage > 0)
        shape = Union({shape, Ellipse(QPointF(0.28 * rx, (0.55 + 0.08 * stage) * ry), (0.24 + 0.12 * stage) * rx,
                                      (0.28 + 0.09 * stage) * ry)});
      belly = Ellipse(QPointF((0.30 + 0.03 * stage) * rx, (0.35 + 0.08 * stage) * ry), (0.45 + 0.08 * stage) * rx,
                      (0.50 + 0.10 * stage) * ry);
    } else {
      if (stage > 0)
        shape = Union({shape, Ellipse(QPointF(0, (0.30 + 0.08 * stage) * ry), (0.62 + 0.16 * stage) * rx,
                                      (0.45 + 0.10 * stage) * ry)});
      belly = Ellipse(QPointF(0, (0.25 + 0.06 * stage + lean) * ry), (0.50 + 0.12 * stage) * rx,
                      (0.55 + 0.10 * stage) * ry);
    }
    Fill(p, shape, s.fur, s.outline, look.line);

    p.save();
    p.setClipPath(shape);
    if (facing != Facing::Away) FillPlain(p, belly, s.belly);
    // The breed's marks on the back: spots on a Meadow norn, stripes on an Ember norn.
    if (facing != Facing::Viewer) {
      if (s.ember) {
        p.setPen(Pen(s.marking, std::max(1.5, 0.10 * rx)));
        for (double x : {-0.55, -0.25, 0.05}) {
          if (side)
            p.drawLine(QPointF(x * rx, -1.1 * ry), QPointF((x + 0.12) * rx, -0.45 * ry));
          else
            p.drawLine(QPointF(-1.1 * rx, (x - 0.1 + lean) * ry), QPointF(1.1 * rx, (x + 0.05 + lean) * ry));
        }
      } else {
        const std::array<std::array<double, 3>, 3> spots =
            side ? std::array<std::array<double, 3>, 3>{{{-0.35, -0.55, 0.13}, {0.0, -0.68, 0.11}, {-0.62, -0.22, 0.10}}}
                 : std::array<std::array<double, 3>, 3>{{{-0.35, -0.40, 0.16}, {0.35, -0.40, 0.16}, {0.0, 0.05, 0.14}}};
        for (const auto& spot : spots)
          FillPlain(p, Ellipse(QPointF(spot[0] * rx, (spot[1] + lean) * ry), spot[2] * rx, spot[2] * rx), s.marking);
      }
    }
    if (facing == Facing::Away) {
      p.setPen(Pen(s.outline, std::max(1.0, 0.6 * look.line)));
      p.drawLine(QPointF(0, (-0.8 + lean) * ry), QPointF(0, 0.55 * ry));
    }
    p.restore();
    // Outline once more over the marks.
    p.setPen(Pen(s.outline, look.line));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
  };
  return sketch;
}

// ---------------------------------------------------------------------------------------------
// The head: joints neck (0), mouth (1), left ear (2), right ear (3), hair (4); four poses looking
// from up to down; six expressions with eyes open and closed.

constexpr std::array<double, 4> kHeadTurn{-20, -7, 6, 18};  // side view: turned about the neck
constexpr std::array<double, 4> kHeadLift{-0.10, -0.035, 0.035, 0.10};  // front and back: face moves

enum Expression { kNormal, kHappy, kSad, kAngry, kScared, kTired };

// One eye at `c` of radius r; `inner` points toward the middle of the face (or the snout).
void DrawEye(QPainter& p, const Look& look, QPointF c, double r, double inner, QPointF gaze, int expression,
             bool closed) {
  const Style& s = look.style;
  const double line = std::max(1.0, 0.7 * look.line);
  const double lidLine = std::max(1.2, 0.9 * look.line);
  if (closed) {
    QPainterPath lid(c + QPointF(-r, 0));
    lid.quadTo(c + QPointF(0, 0.6 * r), c + QPointF(r, 0));
    p.setPen(Pen(s.outline, lidLine));
    p.setBrush(Qt::NoBrush);
    p.drawPath(lid);
  } else {
    const QPainterPath white = Ellipse(c, r, 1.1 * r);
    Fill(p, white, kEyeWhite, s.outline, line);
    const double pupil = (expression == kScared ? 0.32 : 0.52) * r;
    FillPlain(p, Ellipse(c + gaze * (0.35 * r), pupil, pupil * 1.1), kPupil);
    FillPlain(p, Ellipse(c + gaze * (0.35 * r) + QPointF(-0.2 * r, -0.25 * r), 0.16 * r, 0.16 * r), kEyeWhite);
    if (expression == kTired) {
      p.save();
      p.setClipPath(white);
      FillPlain(p, Ellipse(c + QPointF(0, -1.1 * r), 1.3 * r, 1.2 * r), s.fur);
      p.restore();
      p.setPen(Pen(s.outline, lidLine));
      p.drawLine(c + QPointF(-r, -0.05 * r), c + QPointF(r, -0.05 * r));
    }
  }
  if (look.female) {
    // Lashes on the outer side of the eye.
    p.setPen(Pen(s.outline, line));
    const double outer = -inner;
    const double y = closed ? 0.1 * r : -0.6 * r;
    p.drawLine(c + QPointF(outer * 0.75 * r, y), c + QPointF(outer * 1.35 * r, y - 0.45 * r));
    p.drawLine(c + QPointF(outer * 0.35 * r, y - (closed ? 0 : 0.4 * r)),
               c + QPointF(outer * 0.75 * r, y - (closed ? 0.55 : 0.95) * r));
  }
  // Brows tell sadness, anger and fear.
  double innerDy = 0, outerDy = 0;
  switch (expression) {
    case kSad: innerDy = -0.55, outerDy = 0.2; break;
    case kAngry: innerDy = 0.45, outerDy = -0.4; break;
    case kScared: innerDy = -0.6, outerDy = -0.6; break;
    default: return;
  }
  p.setPen(Pen(s.outline, lidLine));
  p.drawLine(c + QPointF(-inner * 0.9 * r, (-1.6 + outerDy) * r), c + QPointF(inner * 0.9 * r, (-1.6 + innerDy) * r));
}

void DrawMouth(QPainter& p, const Look& look, QPointF m, double w, int expression) {
  const Style& s = look.style;
  p.setPen(Pen(kMouth, std::max(1.2, 0.9 * look.line)));
  p.setBrush(Qt::NoBrush);
  const QPointF l = m + QPointF(-w / 2, 0), r = m + QPointF(w / 2, 0);
  QPainterPath path;
  switch (expression) {
    case kHappy:
      path.moveTo(l + QPointF(0, -0.18 * w));
      path.quadTo(m + QPointF(0, 0.5 * w), r + QPointF(0, -0.18 * w));
      break;
    case kSad:
      path.moveTo(l + QPointF(0, 0.2 * w));
      path.quadTo(m + QPointF(0, -0.4 * w), r + QPointF(0, 0.2 * w));
      break;
    case kAngry:
      path.moveTo(l + QPointF(0, 0.15 * w));
      path.lineTo(l + QPointF(0.15 * w, 0));
      path.lineTo(r + QPointF(-0.15 * w, 0));
      path.lineTo(r + QPointF(0, 0.15 * w));
      break;
    case kScared:
      Fill(p, Ellipse(m + QPointF(0, 0.05 * w), 0.22 * w, 0.3 * w), kMouth, s.outline, std::max(1.0, 0.6 * look.line));
      return;
    case kTired:
      path.moveTo(m + QPointF(-0.35 * w, 0));
      path.cubicTo(m + QPointF(-0.1 * w, -0.15 * w), m + QPointF(0.1 * w, 0.15 * w), m + QPointF(0.35 * w, 0));
      break;
    default:
      path.moveTo(l);
      path.lineTo(r);
      break;
  }
  p.drawPath(path);
}

Sketch HeadSketch(const Look& look, Facing facing, int pose) {
  const Style& s = look.style;
  const double hx = s.headRx * look.head, hy = s.headRy * look.head;
  Sketch sketch;
  sketch.radius = 64;

  if (facing == Facing::Right) {
    const double turn = kHeadTurn[pose];
    const QPointF neck(-0.05 * hx, 0.72 * hy);
    auto place = [&](QPointF q) { return neck + Rotated(q - neck, turn); };
    for (QPointF q : {neck, QPointF(0.78 * hx, 0.5 * hy), QPointF(-0.32 * hx, -0.70 * hy),
                      QPointF(-0.12 * hx, -0.78 * hy), QPointF(0.12 * hx, -0.86 * hy)})
      sketch.points.push_back(Rounded(place(q)));
    sketch.draw = [=, &look](QPainter& p, int frame) {
      const int expression = frame / 2;
      const bool closed = frame % 2 == 1;
      p.translate(neck);
      p.rotate(turn);
      p.translate(-neck);
      const QPainterPath snout = s.ember ? Ellipse(QPointF(0.85 * hx, 0.22 * hy), 0.42 * hx, 0.24 * hx)
                                         : Ellipse(QPointF(0.80 * hx, 0.20 * hy), 0.32 * hx, 0.32 * hx);
      const QPainterPath shape = Union({Ellipse(QPointF(0, 0), hx, hy), snout});
      Fill(p, shape, s.fur, s.outline, look.line);
      p.save();
      p.setClipPath(shape);
      FillPlain(p, Ellipse(QPointF(0.72 * hx, 0.34 * hy), 0.45 * hx, 0.32 * hy), s.belly);
      p.restore();
      p.setPen(Pen(s.outline, look.line));
      p.setBrush(Qt::NoBrush);
      p.drawPath(shape);
      const QPointF nose = s.ember ? QPointF(1.20 * hx, 0.16 * hy) : QPointF(1.04 * hx, 0.10 * hy);
      FillPlain(p, Ellipse(nose, 0.10 * hx, 0.08 * hx), s.nose);
      DrawEye(p, look, QPointF(0.38 * hx, -0.10 * hy), 0.19 * hx, 1.0, QPointF(1, 0), expression, closed);
      DrawMouth(p, look, QPointF(0.78 * hx, 0.5 * hy), 0.32 * hx, expression);
    };
    return sketch;
  }

  const double lift = kHeadLift[pose] * hy;
  const double left = facing == Facing::Away ? -1.0 : 1.0;  // where the creature's left ear is
  const QPointF neck(0, 0.74 * hy);
  const QPointF mouth(0, 0.5 * hy + lift);
  for (QPointF q : {neck, mouth, QPointF(0.55 * hx * left, -0.60 * hy + 0.3 * lift),
                    QPointF(-0.55 * hx * left, -0.60 * hy + 0.3 * lift), QPointF(0, -0.86 * hy + 0.3 * lift)})
    sketch.points.push_back(Rounded(q));
  sketch.draw = [=, &look](QPainter& p, int frame) {
    const int expression = frame / 2;
    const bool closed = frame % 2 == 1;
    const QPainterPath shape = Ellipse(QPointF(0, 0), 0.96 * hx, hy);
    Fill(p, shape, s.fur, s.outline, look.line);
    p.save();
    p.setClipPath(shape);
    if (facing == Facing::Away) {
      // The back of the head: a darker cap of fur and a tuft at the nape.
      FillPlain(p, Ellipse(QPointF(0, -0.25 * hy + lift), 0.85 * hx, 0.7 * hy), s.fur.darker(118));
      p.restore();
      p.setPen(Pen(s.outline, std::max(1.0, 0.7 * look.line)));
      for (double x : {-0.2, 0.0, 0.2})
        p.drawLine(QPointF(x * hx, 0.45 * hy), QPointF(x * 1.3 * hx, 0.7 * hy));
      p.setPen(Pen(s.outline, look.line));
      p.setBrush(Qt::NoBrush);
      p.drawPath(shape);
      return;
    }
    FillPlain(p, Ellipse(QPointF(0, 0.38 * hy + lift), 0.5 * hx, 0.32 * hy), s.belly);
    p.restore();
    FillPlain(p, Ellipse(QPointF(0, 0.2 * hy + lift), 0.12 * hx, 0.08 * hx), s.nose);
    for (double side : {-1.0, 1.0})
      DrawEye(p, look, QPointF(side * 0.36 * hx, -0.1 * hy + lift), 0.19 * hx, -side, QPointF(0, 0.3 * (pose - 1.5) / 1.5),
              expression, closed);
    DrawMouth(p, look, mouth, 0.4 * hx, expression);
  };
  return sketch;
}

// ---------------------------------------------------------------------------------------------
// Ears and hair hang on the head and turn with it.

// How far an ear or the hair leans from straight up, clockwise.
double HeadChildLean(Facing facing, int pose, double sideLean, double creatureSide) {
  if (facing == Facing::Right) return sideLean + kHeadTurn[pose];
  const double outward = facing == Facing::Away ? -creatureSide : creatureSide;
  return outward * (26 + 5 * (pose - 1.5));
}

Sketch EarSketch(const Look& look, Facing facing, int pose, bool leftEar) {
  const Style& s = look.style;
  const double lean = HeadChildLean(facing, pose, s.ember ? (leftEar ? -34 : -24) : (leftEar ? -14 : -6),
                                    leftEar ? 1.0 : -1.0);
  const double size = (s.ember ? 0.95 : 0.6) * s.headRx * look.head;
  Sketch sketch;
  // Point 0 where the ear hangs, point 1 in its middle (nothing hangs there).
  sketch.points = {QPoint(0, 0), Rounded(Up(lean) * (0.45 * size))};
  sketch.draw = [=, &look](QPainter& p, int) {
    const QPointF up = Up(lean);
    QPainterPath outer, inner;
    if (s.ember) {
      outer = Leaf(QPointF(0, 0) - up * (0.15 * size), up * size, 0.3 * size);
      inner = Leaf(up * (0.1 * size), up * (0.8 * size), 0.14 * size);
    } else {
      p.save();
      p.rotate(lean);
      outer = Ellipse(QPointF(0, -0.45 * size), 0.38 * size, 0.58 * size);
      inner = Ellipse(QPointF(0, -0.5 * size), 0.2 * size, 0.36 * size);
    }
    const double root = std::max(2.0, 0.22 * size);
    outer = Union({outer, Ellipse(QPointF(0, 0), root, root)});
    Fill(p, outer, s.fur, s.outline, look.line);
    FillPlain(p, inner, s.earInner);
    if (!s.ember) p.restore();
  };
  return sketch;
}

Sketch HairSketch(const Look& look, Facing facing, int pose) {
  const Style& s = look.style;
  const double lean = HeadChildLean(facing, pose, -15, 0) + (facing == Facing::Right ? 0 : 4 * (pose - 1.5));
  const double size = 0.75 * s.headRx * look.head;
  Sketch sketch;
  // Point 0 where the tuft hangs, point 1 in its middle (nothing hangs there).
  sketch.points = {QPoint(0, 0), Rounded(Up(lean) * (0.45 * size))};
  sketch.draw = [=, &look](QPainter& p, int state) {
    const QPointF up = Up(lean), across = Normal(up);
    auto at = [&](double along, double side) { return up * (along * size) + across * (side * size); };
    // Clean, dirty, very dirty: each darker than the one before.
    const QColor colour = state == 0 ? s.hair : s.hair.darker(state == 1 ? 150 : 230);
    const QColor outline = state == 0 ? s.outline : s.outline.darker(state == 1 ? 120 : 150);
    const double root = std::max(2.0, 0.22 * size);
    QPainterPath tuft = Ellipse(QPointF(0, 0), root, root);
    if (s.ember) {
      for (double spread : {-28.0, 0.0, 28.0}) {
        const double length = spread == 0 ? 1.05 : 0.75;
        tuft = Union({tuft, Leaf(at(0, 0), Up(lean + spread) * (length * size), 0.2 * size)});
      }
    } else {
      for (auto [along, side, r] : std::array<std::array<double, 3>, 4>{
               {{0.15, 0, 0.3}, {0.45, 0.22, 0.28}, {0.5, -0.22, 0.26}, {0.78, 0.0, 0.24}}})
        tuft = Union({tuft, Ellipse(at(along, side), r * size, r * size)});
    }
    Fill(p, tuft, colour, outline, look.line);
    if (state == 2) {
      // Specks of dirt, only where the tuft is.
      p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
      const double speck = std::max(0.9, 0.07 * size);
      for (auto [along, side] : std::array<std::array<double, 2>, 6>{
               {{0.3, 0.1}, {0.55, -0.15}, {0.7, 0.12}, {0.45, 0.02}, {0.85, -0.04}, {0.18, -0.16}}})
        FillPlain(p, Ellipse(at(along, side), speck, speck), kSpeck);
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
  };
  return sketch;
}

// ---------------------------------------------------------------------------------------------
// Limbs: tapered segments from the joint they hang on (point 0) to the joint of their child
// (point 1), turned by the pose. A limb that ends a chain (a radius, the tail tip) has its point 1
// there too, where nothing hangs, as the game's files give every part but the head and body two.

struct Limb {
  double length, r0, r1;
  std::array<double, 4> angle;  // side view: degrees from straight down toward the front
  double spread;                // front and back views: degrees away from the body's middle
  double side;                  // 1 for the creature's left, -1 for its right
  enum End { kPlain, kHand, kTuft } end;
};

Limb LimbOf(int part) {
  switch (part) {
    case kLeftThigh: return {17, 7, 5.5, {40, 15, -10, -30}, 6, 1, Limb::kPlain};
    case kRightThigh: return {17, 7, 5.5, {40, 15, -10, -30}, 6, -1, Limb::kPlain};
    case kLeftShin: return {17, 5.5, 4.5, {25, 0, -20, -45}, 4, 1, Limb::kPlain};
    case kRightShin: return {17, 5.5, 4.5, {25, 0, -20, -45}, 4, -1, Limb::kPlain};
    case kLeftHumerus: return {14, 5, 4, {120, 70, 25, -20}, 22, 1, Limb::kPlain};
    case kRightHumerus: return {14, 5, 4, {120, 70, 25, -20}, 22, -1, Limb::kPlain};
    case kLeftRadius: return {14, 4, 3.5, {135, 85, 40, -10}, 14, 1, Limb::kHand};
    case kRightRadius: return {14, 4, 3.5, {135, 85, 40, -10}, 14, -1, Limb::kHand};
    case kTailRoot: return {14, 4.5, 3.5, {-60, -95, -125, -150}, 0, 1, Limb::kPlain};
    default: return {13, 3.5, 2.2, {-70, -110, -140, -165}, 0, 1, Limb::kTuft};  // tail tip
  }
}

Sketch LimbSketch(const Look& look, Facing facing, int pose, int part) {
  const Style& s = look.style;
  const Limb limb = LimbOf(part);
  const double length = limb.length * look.body * s.limbLength;
  const double r0 = std::max(2.0, limb.r0 * look.body * s.limbThickness);
  const double r1 = std::max(1.2, limb.r1 * look.body * s.limbThickness);
  const double angle = limb.angle[pose];
  const bool tail = part == kTailRoot || part == kTailTip;

  QPointF reach;
  if (facing == Facing::Right) {
    reach = Down(angle) * length;
  } else {
    const double toward = (facing == Facing::Away ? -1.0 : 1.0) * limb.side;  // the viewer's x of its side
    if (tail) {
      reach = QPointF(toward * std::abs(std::sin(angle * kDegree)), std::cos(angle * kDegree)) * (0.85 * length);
    } else {
      // Swinging forward or back shortens the limb as seen from the front; the pose also
      // spreads it a little further from the body.
      const double c = std::cos(angle * kDegree);
      const double spread = (limb.spread + (limb.spread > 10 ? 10 : 5) * (pose - 1.5)) * kDegree;
      reach = QPointF(toward * std::sin(spread), std::copysign(std::max(std::abs(c), 0.3), c)) * length;
    }
  }
  Sketch sketch;
  const QPoint end = Rounded(reach);
  sketch.points = {QPoint(0, 0), end};
  sketch.draw = [=, &look](QPainter& p, int) {
    const QPointF a(0, 0), b(end);
    QPainterPath shape = Tapered(a, b, r0, r1);
    const QPointF along = (b - a) / std::max(1e-9, std::hypot(b.x() - a.x(), b.y() - a.y()));
    if (limb.end == Limb::kHand) shape = Union({shape, Ellipse(b + along * (0.6 * r1), 1.35 * r1, 1.35 * r1)});
    Fill(p, shape, s.fur, s.outline, look.line);
    if (limb.end == Limb::kTuft) {
      const QPointF tip = b + along * (0.55 * length);
      QPainterPath tuft = s.ember ? Leaf(b - along * r1, tip, 0.35 * length)
                                  : Ellipse(b + along * (0.25 * length), 0.22 * length, 0.22 * length);
      Fill(p, tuft, s.hair, s.outline, look.line);
    }
  };
  return sketch;
}

// The feet: from the ankle (point 0) forward along the ground to the toes (point 1), lifted or
// lowered by the pose.
constexpr std::array<double, 4> kFootTilt{-30, -10, 10, 30};

Sketch FootSketch(const Look& look, Facing facing, int pose, bool leftFoot) {
  const Style& s = look.style;
  const double length = 12 * look.body * s.limbLength;
  const double r0 = std::max(2.0, 4.2 * look.body * s.limbThickness);
  const double r1 = std::max(2.0, 3.8 * look.body);
  const double tilt = kFootTilt[pose] * kDegree;
  QPointF reach;
  if (facing == Facing::Right) {
    reach = QPointF(std::cos(tilt), std::sin(tilt)) * length;
  } else {
    // Seen from the front the foot is foreshortened: the lower the toes point, the further down they reach.
    const double toward = (facing == Facing::Away ? -1.0 : 1.0) * (leftFoot ? 1.0 : -1.0);
    const double step = pose;
    reach = QPointF(toward * (0.10 + 0.08 * step), 0.10 + 0.12 * step) * length;
  }
  Sketch sketch;
  sketch.points = {QPoint(0, 0), Rounded(reach)};
  const QPointF end(Rounded(reach));
  const double toe = facing == Facing::Right ? r1 : 1.2 * r1;
  sketch.draw = [=, &look](QPainter& p, int) {
    Fill(p, Tapered(QPointF(0, 0), end, r0, toe), s.fur, s.outline, look.line);
    if (s.ember && facing != Facing::Away) {
      // Claws at the toes.
      p.setPen(Pen(s.outline, std::max(1.0, 0.7 * look.line)));
      const QPointF along = end / std::max(1e-9, std::hypot(end.x(), end.y()));
      const QPointF across = Normal(end);
      for (double k : {-0.6, 0.0, 0.6}) {
        const QPointF root = end + across * (k * toe) + along * (0.6 * toe);
        p.drawLine(root, root + along * (0.5 * toe) + QPointF(0, 0.3 * toe));
      }
    }
  };
  return sketch;
}

Sketch SketchOf(const Look& look, int part, Facing facing, int pose) {
  switch (part) {
    case kHead: return HeadSketch(look, facing, pose);
    case kBody: return BodySketch(look, facing, pose);
    case kLeftFoot: return FootSketch(look, facing, pose, true);
    case kRightFoot: return FootSketch(look, facing, pose, false);
    case kLeftEar: return EarSketch(look, facing, pose, true);
    case kRightEar: return EarSketch(look, facing, pose, false);
    case kHair: return HairSketch(look, facing, pose);
    default: return LimbSketch(look, facing, pose, part);
  }
}

}  // namespace

uint32_t SpriteFlags(int breed) { return breed == 0 ? kav::kC16Flags565 : kav::kC16Flags555; }

int FramesPerPose(int filePart) {
  switch (filePart) {
    case kHead: return 12;
    case kBody: return 4;
    case kHair: return 3;
    default: return 1;
  }
}

PartSprite DrawPart(const Creature& creature, int filePart) {
  const Look look = MakeLook(creature);
  const int frames = FramesPerPose(filePart);
  std::array<PoseImages, kPosesPerFile> poses;
  for (int pose = 0; pose < kFacePoses; ++pose) {
    poses[pose] = Render(SketchOf(look, filePart, Facing::Right, pose), frames);
    poses[4 + pose] = Mirrored(poses[pose]);  // facing left is the mirror of facing right
    poses[8 + pose] = Render(SketchOf(look, filePart, Facing::Viewer, pose), frames);
    poses[12 + pose] = Render(SketchOf(look, filePart, Facing::Away, pose), frames);
  }
  PartSprite sprite;
  sprite.images.resize(static_cast<size_t>(kPosesPerFile * frames));
  for (int line = 0; line < kPosesPerFile; ++line) {
    for (int f = 0; f < frames; ++f) sprite.images[static_cast<size_t>(kPosesPerFile * f + line)] = poses[line].frames[f];
    sprite.points.push_back(poses[line].points);
  }
  return sprite;
}

}  // namespace sample
