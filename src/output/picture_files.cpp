#include "output/picture_files.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "core/file_read.h"
#include "core/path_text.h"
#include "core/picture_limits.h"

#ifdef KAVELSTRUM_HAVE_LIBWMF
extern "C" {
#include <libwmf/api.h>
#include <libwmf/gd.h>
}
#endif

namespace kav {

namespace {

// Larger files are no pictures anyone puts behind a creature; refusing them keeps a damaged or
// hostile file from taking the machine's memory.
constexpr std::uintmax_t kMaxPictureFileBytes = 256u * 1024u * 1024u;
// A metafile names its own size. libwmf draws it into an image of its own, which is written as a
// PNG and read back before it is widened, so it is held to half the pixels of the picture limit.
constexpr uint64_t kMaxMetafilePixels = kMaxPictureBytes / 4 / 2;
constexpr double kScreenDotsPerInch = 96.0;
// libwmf's device coordinates are points (1/72 inch).
constexpr double kPointsPerPixel = 72.0 / kScreenDotsPerInch;

// The file's bytes; nothing, with why not in `why` when asked, when it is missing, no file, larger
// than any picture file read or cannot be read.
std::optional<std::string> ReadPictureFile(const std::string& path, std::string* why) {
  std::error_code error;
  std::optional<std::string> bytes = ReadWholeFile(PathFromUtf8(path), kMaxPictureFileBytes, error);
  if (!bytes && why) {
    *why = error == FileTooLargeError() ? "the file is larger than " + SizeText(kMaxPictureFileBytes) +
                                              ", more than any picture it may hold"
                                        : error.message();
  }
  return bytes;
}

uint16_t Word(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

// A placeable metafile starts with the key 9AC6CDD7; a plain one with its header: type 1
// (memory) or 2 (disk), a header of 9 words and version 1.0 or 3.0.
bool LooksLikeMetafile(const std::string& bytes) {
  if (bytes.size() >= 4 && Word(bytes, 0) == 0xCDD7 && Word(bytes, 2) == 0x9AC6) return true;
  if (bytes.size() < 18) return false;
  const uint16_t type = Word(bytes, 0);
  const uint16_t version = Word(bytes, 4);
  return (type == 1 || type == 2) && Word(bytes, 2) == 9 && (version == 0x0100 || version == 0x0300);
}

// Puts a picture with transparent parts onto the canvas's black, as a picture box shows it.
QImage Opaque(const QImage& picture) {
  if (!picture.hasAlphaChannel()) return picture.convertToFormat(QImage::Format_RGB32);
  QImage opaque(picture.size(), QImage::Format_RGB32);
  if (opaque.isNull()) return opaque;
  opaque.fill(Qt::black);
  QPainter painter(&opaque);
  painter.drawImage(0, 0, picture);
  painter.end();
  return opaque;
}

#ifdef KAVELSTRUM_HAVE_LIBWMF
// Everything written to an open file so far, read from its start.
std::optional<std::string> ReadOpenFile(std::FILE* file) {
  if (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_END) != 0) return std::nullopt;
  const long size = std::ftell(file);
  if (size <= 0 || static_cast<std::uintmax_t>(size) > kMaxPictureFileBytes || std::fseek(file, 0, SEEK_SET) != 0)
    return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return std::nullopt;
  return bytes;
}

class MetafilePlayer {
 public:
  MetafilePlayer() {
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_gd_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api_, flags, &options) != wmf_E_None) Close();
  }
  ~MetafilePlayer() { Close(); }
  MetafilePlayer(const MetafilePlayer&) = delete;
  MetafilePlayer& operator=(const MetafilePlayer&) = delete;

  std::optional<QImage> Render(std::string bytes, bool* beyondLimit) {
    if (api_ == nullptr || bytes.empty()) return std::nullopt;
    // libwmf reads through a non-const pointer; `bytes` is our own copy.
    if (wmf_mem_open(api_, reinterpret_cast<unsigned char*>(bytes.data()), static_cast<long>(bytes.size())) !=
        wmf_E_None) {
      return std::nullopt;
    }
    opened_ = true;
    wmfD_Rect drawn;
    if (wmf_scan(api_, 0, &drawn) != wmf_E_None) return std::nullopt;
    unsigned int width = 0;
    unsigned int height = 0;
    if (wmf_display_size(api_, &width, &height, kScreenDotsPerInch, kScreenDotsPerInch) != wmf_E_None) {
      return std::nullopt;
    }
    if (width == 0 || height == 0) return std::nullopt;
    if (!PictureWithinLimit(width, height) || uint64_t{width} * height > kMaxMetafilePixels) {
      if (beyondLimit) *beyondLimit = true;
      return std::nullopt;
    }

    // The whole frame of the metafile goes onto the image, not only the part that is drawn on.
    wmfD_Rect frame;
    frame.TL.x = 0;
    frame.TL.y = 0;
    frame.BR.x = static_cast<float>(width * kPointsPerPixel);
    frame.BR.y = static_cast<float>(height * kPointsPerPixel);
    // libwmf draws into an image of its own, writes it as a PNG to a temporary file and frees it
    // again (an image handed over as such could not be freed through libwmf's interface).
    wmf_gd_t* device = WMF_GD_GetData(api_);
    if ((device->flags & WMF_GD_SUPPORTS_PNG) == 0) return std::nullopt;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    if (!file) return std::nullopt;
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_FILE;
    device->file = file.get();
    device->width = width;
    device->height = height;
    device->bbox = frame;
    const bool played = wmf_play(api_, 0, &frame) == wmf_E_None;
    device->file = nullptr;
    if (!played) return std::nullopt;
    const std::optional<std::string> png = ReadOpenFile(file.get());
    if (!png) return std::nullopt;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(png->data()), static_cast<int>(png->size()), "PNG") ||
        image.size() != QSize(static_cast<int>(width), static_cast<int>(height))) {
      return std::nullopt;
    }
    return image;
  }

 private:
  void Close() {
    if (api_ == nullptr) return;
    if (opened_) wmf_mem_close(api_);
    wmf_api_destroy(api_);
    api_ = nullptr;
    opened_ = false;
  }

  wmfAPI* api_ = nullptr;
  bool opened_ = false;
};
#else
// Built without libwmf (a Windows build where it is not installed): no metafile can be played.
class MetafilePlayer {
 public:
  std::optional<QImage> Render(const std::string&, bool*) { return std::nullopt; }
};
#endif

// Qt's image readers refuse to allocate more than a limit of their own (128 MB by default), below
// ours; they are allowed our limit, so that every picture within it can be read.
void AllowPicturesUpToTheLimit() {
  QImageReader::setAllocationLimit(static_cast<int>(kMaxPictureBytes / (1024 * 1024)));
}

}  // namespace

std::optional<QImage> RenderMetafile(const std::string& bytes, bool* beyondLimit) {
  AllowPicturesUpToTheLimit();
  MetafilePlayer player;
  std::optional<QImage> image = player.Render(bytes, beyondLimit);
  if (!image) return std::nullopt;
  QImage opaque = Opaque(*image);
  if (opaque.isNull()) return std::nullopt;
  return opaque;
}

std::optional<QImage> LoadPicture(const std::string& path, bool* beyondLimit, std::string* why) {
  if (beyondLimit) *beyondLimit = false;
  std::optional<std::string> bytes = ReadPictureFile(path, why);
  if (!bytes) return std::nullopt;
  if (why) *why = "not a picture of a known type, or a damaged one";
  if (bytes->empty()) return std::nullopt;
  if (LooksLikeMetafile(*bytes)) return RenderMetafile(*bytes, beyondLimit);
  AllowPicturesUpToTheLimit();

  QByteArray data = QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(false);
  // A picture beyond the limit is refused by the size its header gives, before its pixels are
  // read; should a reader not tell the size, the picture read is measured before it is widened
  // to 32-bit pixels.
  const QSize size = reader.size();
  if (size.isValid() && !PictureWithinLimit(size.width(), size.height())) {
    if (beyondLimit) *beyondLimit = true;
    return std::nullopt;
  }
  QImage picture = reader.read();
  if (picture.isNull()) return std::nullopt;
  if (!PictureWithinLimit(picture.width(), picture.height())) {
    if (beyondLimit) *beyondLimit = true;
    return std::nullopt;
  }
  QImage opaque = Opaque(picture);
  if (opaque.isNull()) return std::nullopt;
  return opaque;
}

}  // namespace kav
