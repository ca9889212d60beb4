/*
 * Draws a sheet of sample creatures into a PNG, using the sprite and attachment files found in a
 * game folder. WritePreview lists what each cell shows as rows of Shots and passes them one by one
 * to a single Composer. For each Shot the Composer works out where the parts sit, from the body
 * outwards, then paints them back to front through an ImageTarget onto the shared canvas. Loaded
 * tables and sprite indexes are kept between Shots. A failure travels up as false or nullptr with
 * a message in error, and the picture is then not saved.
 */
#include "preview.h"

#include <QImage>
#include <QPainter>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "core/att_table.h"
#include "core/part_settings.h"
#include "core/services.h"
#include "gamedata/att_files.h"
#include "render/c16_reader.h"
#include "render/pixel_target.h"
#include "render/sprite_decoder.h"
#include "sample_art.h"
#include "sample_game.h"

namespace sample {

namespace {

// Remembers the first error message.
class FirstErrorLog : public kav::LogSink {
 public:
  // Only levels up to 1 count as errors here. Callers take an empty first as success, so each
  // operation needs a fresh log.
  void dLog(int32_t level, const std::string& message) override {
    if (level <= 1 && first.empty()) first = message;
  }
  std::string first;
};

// Lets the sprite drawing code paint into a QImage. It holds only a reference, so the image must
// outlive it.
class ImageTarget : public kav::PixelTarget {
 public:
  explicit ImageTarget(QImage& image) : image_(image) {}
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override {
    // Parts may reach over the canvas edge, and QImage::setPixel does not accept coordinates
    // outside the image.
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    // Red is in the lowest byte of the colour: 0x0000FF becomes qRgb(255, 0, 0).
    image_.setPixel(x, y, qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
  }
  void Refresh() override {}
  bool PersistentImage() const override { return false; }
  void SetPersistentImage(bool) override {}

 private:
  QImage& image_;
};

struct SpriteFile {
  std::string path;
  kav::SpriteHeader header;
  kav::SpriteIndex index;
};

// What one drawing of a creature shows.
struct Shot {
  Creature creature;
  // Both the attachment line and the base image number; pose / 4 gives the direction. Poses come
  // in blocks of 16, which is why the variants in Draw add multiples of 16.
  int pose = 0;
  int face = 0;
  bool eyesClosed = false;
  int pregnancy = 0;
  int hair = 0;
};

// The part a part hangs on and how: a joint of the body (its x position in the body's line), the
// parent's point 1, or a point of the head.
struct Hanging {
  int parent;
  int position;  // x position of the parent's point in the parent's line
};

// Positions go in steps of two because each point is an x, y pair: the left thigh hangs on the
// body's values 2 and 3. The body has no parent and gives nullopt, which tells Draw to put it at
// the given corner.
std::optional<Hanging> HangingOf(int part) {
  switch (part) {
    case kHead: return Hanging{kBody, 0};
    case kLeftThigh: return Hanging{kBody, 2};
    case kRightThigh: return Hanging{kBody, 4};
    case kLeftHumerus: return Hanging{kBody, 6};
    case kRightHumerus: return Hanging{kBody, 8};
    case kTailRoot: return Hanging{kBody, 10};
    case kLeftShin: return Hanging{kLeftThigh, 2};
    case kLeftFoot: return Hanging{kLeftShin, 2};
    case kRightShin: return Hanging{kRightThigh, 2};
    case kRightFoot: return Hanging{kRightShin, 2};
    case kLeftRadius: return Hanging{kLeftHumerus, 2};
    case kRightRadius: return Hanging{kRightHumerus, 2};
    case kTailTip: return Hanging{kTailRoot, 2};
    case kLeftEar: return Hanging{kHead, 4};
    case kRightEar: return Hanging{kHead, 6};
    case kHair: return Hanging{kHead, 8};
    default: return std::nullopt;
  }
}

// Parents come before their children.
constexpr std::array<int, kFileParts> kPlacingOrder{kBody,      kHead,     kLeftThigh,   kRightThigh, kLeftHumerus, kRightHumerus,
                                                    kTailRoot,  kLeftShin, kRightShin,   kLeftFoot,   kRightFoot,   kLeftRadius,
                                                    kRightRadius, kTailTip, kLeftEar,   kRightEar,   kHair};

// Back to front, per direction.
std::array<int, kFileParts> DrawingOrder(int pose) {
  // Directions are 0 right, 1 left, 2 towards the viewer and 3 away; pose 9 gives 9 / 4 = 2. In
  // the side views the limbs of the far side come before the body and those of the near side after
  // it.
  switch (pose / 4) {
    case 0: return {kTailRoot, kTailTip, kLeftThigh, kLeftShin, kLeftFoot, kLeftHumerus, kLeftRadius, kBody, kLeftEar,
                    kRightEar, kHead, kHair, kRightThigh, kRightShin, kRightFoot, kRightHumerus, kRightRadius};
    case 1: return {kTailRoot, kTailTip, kRightThigh, kRightShin, kRightFoot, kRightHumerus, kRightRadius, kBody, kLeftEar,
                    kRightEar, kHead, kHair, kLeftThigh, kLeftShin, kLeftFoot, kLeftHumerus, kLeftRadius};
    case 2: return {kTailRoot, kTailTip, kBody, kLeftThigh, kLeftShin, kLeftFoot, kRightThigh, kRightShin, kRightFoot,
                    kLeftEar, kRightEar, kHead, kHair, kLeftHumerus, kLeftRadius, kRightHumerus, kRightRadius};
    // Seen from behind, the tail is nearest and comes last, while the arms are painted first, the
    // reverse of the view from the front.
    default: return {kLeftHumerus, kLeftRadius, kRightHumerus, kRightRadius, kBody, kLeftThigh, kLeftShin, kLeftFoot,
                     kRightThigh, kRightShin, kRightFoot, kLeftEar, kRightEar, kHead, kHair, kTailRoot, kTailTip};
  }
}

// Caches what it reads for its whole life, so files changed after their first use are not read
// again. The pointers handed out stay valid as the caches grow, because std::map does not move its
// elements.
class Composer {
 public:
  explicit Composer(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Draws the creature with its body's top left corner at (x, y).
  bool Draw(const Shot& shot, QImage& canvas, int x, int y, std::string& error) {
    const Creature& c = shot.creature;
    kav::ATTTable* atts = Attachments(c, error);
    if (!atts) return false;
    // A value the table lacks counts as 0, so a missing point shifts a part instead of stopping
    // the drawing.
    auto value = [&](int part, int position) { return atts->Get(0, part, shot.pose, position).value_or(0); };

    std::array<QPoint, kFileParts> at{};
    for (int part : kPlacingOrder) {
      const std::optional<Hanging> hanging = HangingOf(part);
      if (!hanging) {
        at[part] = {x, y};
        continue;
      }
      // The part is shifted so that its own point, values 0 and 1, lands on the parent's point.
      // With the body at (28, 62), a body point of (20, 5) and a head point of (10, 30), the joint
      // is (48, 67) and the head's corner (38, 37). The parent must already be placed, or its
      // corner would still read (0, 0).
      const QPoint joint = at[hanging->parent] + QPoint(value(hanging->parent, hanging->position),
                                                        value(hanging->parent, hanging->position + 1));
      at[part] = joint - QPoint(value(part, 0), value(part, 1));
    }
    ImageTarget target(canvas);
    for (int part : DrawingOrder(shot.pose)) {
      SpriteFile* sprite = Sprite(c, part, error);
      if (!sprite) return false;
      int image = shot.pose;
      // Each face takes 32 images, 16 with open eyes and then 16 with closed ones: pose 9 of face
      // 2 with closed eyes is 9 + 64 + 16 = 89.
      if (part == kHead) image += 32 * shot.face + (shot.eyesClosed ? 16 : 0);
      if (part == kBody) image += 16 * shot.pregnancy;
      if (part == kHair) image += 16 * shot.hair;
      // The index is read unchecked below, so a file with too few images has to be caught here.
      if (image >= static_cast<int>(sprite->index.size())) {
        error = sprite->path + " has no image " + std::to_string(image);
        return false;
      }
      FirstErrorLog log;
      kav::ShowImageFromDisk(sprite->path, sprite->header, sprite->index[static_cast<size_t>(image)], target,
                             at[part].x(), at[part].y(), kav::PartSettings{}, log);
      if (!log.first.empty()) {
        error = log.first;
        return false;
      }
    }
    return true;
  }

 private:
  using Key = std::array<int, 4>;

  // Returns the cached entry or reads the file's header and index. A failed read is not cached,
  // and an empty index counts as a failure even if nothing was logged.
  SpriteFile* Sprite(const Creature& c, int part, std::string& error) {
    const Key key{c.breed, c.digit, c.age, part};
    auto found = sprites_.find(key);
    if (found != sprites_.end()) return &found->second;
    SpriteFile file;
    file.path = (folder_ / kImagesFolder / (FileBaseName(part, c.age, c.breed, c.digit) + ".c16")).string();
    FirstErrorLog log;
    kav::ReadImage(file.path, file.header, file.index, log);
    if (!log.first.empty() || file.index.empty()) {
      error = log.first.empty() ? "cannot read " + file.path : log.first;
      return nullptr;
    }
    return &sprites_.emplace(key, std::move(file)).first->second;
  }

  kav::ATTTable* Attachments(const Creature& c, std::string& error) {
    // One table holds the attachments of all parts, so the part place in the key stays 0.
    const Key key{c.breed, c.digit, c.age, 0};
    auto found = atts_.find(key);
    if (found != atts_.end()) return &found->second;
    kav::ATTTable table;
    table.Redim(0);
    for (int part = 0; part < kFileParts; ++part) {
      const std::filesystem::path path =
          folder_ / kBodyDataFolder / (FileBaseName(part, c.age, c.breed, c.digit) + ".att");
      std::ifstream in(path, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Catches a file that did not open: that sets failbit without eofbit. Reading through stream
      // buffer iterators does not change these flags.
      if (!in.good() && !in.eof()) {
        error = "cannot read " + path.string();
        return nullptr;
      }
      // A true result means the text could not be parsed. The 0 is the same first index that Draw
      // passes to Get.
      if (kav::ParseATTText(text, table, 0, part)) {
        error = "cannot parse " + path.string();
        return nullptr;
      }
    }
    return &atts_.emplace(key, std::move(table)).first->second;
  }

  std::filesystem::path folder_;
  std::map<Key, SpriteFile> sprites_;
  std::map<Key, kav::ATTTable> atts_;
};

}  // namespace

bool WritePreview(const std::filesystem::path& gameFolder, const std::filesystem::path& picture, std::string& error) {
  constexpr int kCellWidth = 130, kCellHeight = 150;
  // Must match the longest row, as anything further right is clipped without an error. The last
  // row fills it with 6 faces, 1 with closed eyes, 3 pregnancy stages and 2 hair variants.
  constexpr int kColumns = 12;
  constexpr std::array<int, 4> kShownPoses{1, 9, 5, 13};  // right, viewer, left, away

  std::vector<std::vector<Shot>> rows;
  for (int breed : kSampleBreeds)
    for (int digit : kSampleDigits) {
      std::vector<Shot> row;
      for (int age : kSampleAges)
        for (int pose : kShownPoses) row.push_back(Shot{{breed, digit, age}, pose});
      rows.push_back(std::move(row));
    }
  std::vector<Shot> frames;
  for (int face = 0; face < 6; ++face) frames.push_back(Shot{{0, 0, 4}, 9, face});
  frames.push_back(Shot{{0, 0, 4}, 9, 0, true});
  // Stages and hair variants start at 1 because the rows above already show 0.
  for (int stage = 1; stage <= 3; ++stage) frames.push_back(Shot{{1, 4, 4}, 1, 0, false, stage});
  for (int hair = 1; hair <= 2; ++hair) frames.push_back(Shot{{1, 0, 4}, 9, 0, false, 0, hair});
  rows.push_back(std::move(frames));

  QImage canvas(kCellWidth * kColumns, kCellHeight * static_cast<int>(rows.size()), QImage::Format_RGB32);
  // A new QImage has undefined pixels, so the background must be filled before anything is drawn.
  canvas.fill(QColor(200, 212, 228));
  {
    // The block ends the painter before the Composer writes pixels to the same image.
    QPainter grid(&canvas);
    grid.setPen(QColor(176, 188, 204));
    for (int c = 1; c < kColumns; ++c) grid.drawLine(c * kCellWidth, 0, c * kCellWidth, canvas.height());
    for (size_t r = 1; r < rows.size(); ++r)
      grid.drawLine(0, static_cast<int>(r) * kCellHeight, canvas.width(), static_cast<int>(r) * kCellHeight);
  }
  Composer composer(gameFolder);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      // The body's top left sits where a whole creature fits the cell.
      const int x = static_cast<int>(c) * kCellWidth + 28, y = static_cast<int>(r) * kCellHeight + 62;
      // The first failure ends the whole sheet before saving, so a picture already at that path
      // stays as it was.
      if (!composer.Draw(rows[r][c], canvas, x, y, error)) return false;
    }
  // Naming the format makes the output PNG whatever suffix the path has.
  if (!canvas.save(QString::fromStdString(picture.string()), "PNG")) {
    error = "cannot write " + picture.string();
    return false;
  }
  return true;
}

}  // namespace sample
