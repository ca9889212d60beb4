#include "output/animation_files.h"

#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "core/atomic_file.h"
#include "core/path_text.h"
#include "core/picture_limits.h"

namespace kav {

namespace {

std::string LowerExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = name.substr(dot);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension;
}

bool SameSize(const AnimationPictures& pictures) {
  if (pictures.Frames.empty() || pictures.Frames.size() != pictures.DelaysMs.size()) return false;
  const QSize size = pictures.Frames.front().size();
  if (size.isEmpty()) return false;
  for (const QImage& frame : pictures.Frames) {
    if (frame.size() != size || frame.format() != QImage::Format_ARGB32) return false;
  }
  return true;
}

// ---- GIF ------------------------------------------------------------------------------------

int WriteToString(GifFileType* gif, const GifByteType* bytes, int count) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
  return count;
}

struct GifCloser {
  void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};
struct MapFreer {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// One frame as indexes into a colour table of its own.
struct IndexedFrame {
  std::vector<GifByteType> indexes;
  std::vector<GifColorType> colours;  // the table, at most 256
  int transparentIndex = -1;
  bool quantised = false;
};

IndexedFrame IndexFrame(const QImage& frame, bool transparent) {
  IndexedFrame out;
  const int width = frame.width(), height = frame.height();
  out.indexes.resize(static_cast<size_t>(width) * height);
  const size_t room = transparent ? 255 : 256;
  std::unordered_map<uint32_t, GifByteType> index;
  bool fits = true;
  for (int y = 0; y < height && fits; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      if (transparent && qAlpha(row[x]) == 0) continue;
      const uint32_t rgb = row[x] & 0xFFFFFFu;
      if (index.count(rgb)) continue;
      if (index.size() == room) {
        fits = false;
        break;
      }
      index.emplace(rgb, static_cast<GifByteType>(index.size()));
      out.colours.push_back(GifColorType{static_cast<GifByteType>(qRed(rgb)), static_cast<GifByteType>(qGreen(rgb)),
                                         static_cast<GifByteType>(qBlue(rgb))});
    }
  }
  if (fits) {
    for (int y = 0; y < height; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
      GifByteType* to = &out.indexes[static_cast<size_t>(y) * width];
      for (int x = 0; x < width; ++x) {
        to[x] = transparent && qAlpha(row[x]) == 0 ? static_cast<GifByteType>(room) : index[row[x] & 0xFFFFFFu];
      }
    }
  } else {
    // More colours than a table holds: giflib's median cut on the opaque pixels.
    out.quantised = true;
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<GifByteType> red(count), green(count), blue(count);
    for (int y = 0; y < height; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
      for (int x = 0; x < width; ++x) {
        const size_t i = static_cast<size_t>(y) * width + x;
        red[i] = static_cast<GifByteType>(qRed(row[x]));
        green[i] = static_cast<GifByteType>(qGreen(row[x]));
        blue[i] = static_cast<GifByteType>(qBlue(row[x]));
      }
    }
    int size = static_cast<int>(room);
    out.colours.assign(256, GifColorType{0, 0, 0});
    if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &size, red.data(),
                          green.data(), blue.data(), out.indexes.data(), out.colours.data()) != GIF_OK) {
      out.colours.clear();
      return out;
    }
    out.colours.resize(static_cast<size_t>(size));
    if (transparent) {
      for (int y = 0; y < height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < width; ++x) {
          if (qAlpha(row[x]) == 0) out.indexes[static_cast<size_t>(y) * width + x] = static_cast<GifByteType>(room);
        }
      }
    }
  }
  if (transparent) {
    out.transparentIndex = static_cast<int>(room);
    out.colours.resize(256, GifColorType{0, 0, 0});
  }
  return out;
}

// A colour table of a power of two entries (giflib's rule), at least 2.
std::unique_ptr<ColorMapObject, MapFreer> MapOf(std::vector<GifColorType> colours) {
  size_t size = 2;
  while (size < colours.size()) size *= 2;
  colours.resize(size, GifColorType{0, 0, 0});
  return std::unique_ptr<ColorMapObject, MapFreer>(GifMakeMapObject(static_cast<int>(size), colours.data()));
}

}  // namespace

std::optional<AnimationFormat> AnimationFormatOfName(const std::string& name) {
  const std::string extension = LowerExtension(name);
  if (extension == ".gif") return AnimationFormat::Gif;
  if (extension == ".webp") return AnimationFormat::WebP;
  if (extension == ".png") return AnimationFormat::SpriteSheet;
  return std::nullopt;
}

int GifDelay(int ms) { return std::max(2, (std::max(ms, 0) + 5) / 10); }

std::string EncodeGif(const AnimationPictures& pictures, std::string& error, GifColours* colours) {
  if (!SameSize(pictures)) {
    error = "no frames to write";
    return {};
  }
  const int width = pictures.Frames.front().width(), height = pictures.Frames.front().height();
  if (width > 65535 || height > 65535) {
    error = "a GIF is at most 65535 pixels a side";
    return {};
  }
  std::string bytes;
  int code = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, WriteToString, &code));
  if (!gif) {
    error = std::string("giflib: ") + GifErrorString(code);
    return {};
  }
  auto failed = [&]() {
    const char* text = GifErrorString(gif->Error);
    error = std::string("giflib: ") + (text ? text : "error");
    return std::string();
  };
  EGifSetGifVersion(gif.get(), true);
  if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, nullptr) != GIF_OK) return failed();
  // Loop forever.
  static const GifByteType kNetscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kLoopForever[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif.get(), sizeof kNetscape, kNetscape) != GIF_OK ||
      EGifPutExtensionBlock(gif.get(), sizeof kLoopForever, kLoopForever) != GIF_OK ||
      EGifPutExtensionTrailer(gif.get()) != GIF_OK) {
    return failed();
  }
  GifColours told;
  for (size_t i = 0; i < pictures.Frames.size(); ++i) {
    IndexedFrame frame = IndexFrame(pictures.Frames[i], pictures.Transparent);
    if (frame.colours.empty()) {
      error = "giflib could not reduce the colours of frame " + std::to_string(i + 1);
      return {};
    }
    if (frame.quantised) ++told.QuantisedFrames;
    GraphicsControlBlock control{};
    // Each frame is whole: with transparency the one before is cleared first.
    control.DisposalMode = pictures.Transparent ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = GifDelay(pictures.DelaysMs[i]);
    control.TransparentColor = frame.transparentIndex < 0 ? NO_TRANSPARENT_COLOR : frame.transparentIndex;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK) {
      return failed();
    }
    std::unique_ptr<ColorMapObject, MapFreer> map = MapOf(frame.colours);
    if (!map) {
      error = "giflib: no colour table";
      return {};
    }
    if (EGifPutImageDesc(gif.get(), 0, 0, width, height, false, map.get()) != GIF_OK) return failed();
    for (int y = 0; y < height; ++y) {
      if (EGifPutLine(gif.get(), &frame.indexes[static_cast<size_t>(y) * width], width) != GIF_OK) return failed();
    }
  }
  GifFileType* done = gif.release();
  if (EGifCloseFile(done, &code) != GIF_OK) {
    error = std::string("giflib: ") + GifErrorString(code);
    return {};
  }
  if (colours) *colours = told;
  return bytes;
}

std::string EncodeWebP(const AnimationPictures& pictures, std::string& error) {
  if (!SameSize(pictures)) {
    error = "no frames to write";
    return {};
  }
  const int width = pictures.Frames.front().width(), height = pictures.Frames.front().height();
  if (width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION) {
    error = "a WebP picture is at most " + std::to_string(WEBP_MAX_DIMENSION) + " pixels a side";
    return {};
  }
  WebPAnimEncoderOptions options;
  WebPConfig config;
  if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) {
    error = "libwebp is not the version this program was built with";
    return {};
  }
  options.anim_params.loop_count = 0;  // forever
  options.allow_mixed = 0;
  WebPConfigLosslessPreset(&config, 1);
  config.lossless = 1;
  config.exact = 1;  // keep the colours under transparent pixels
  std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder*)> encoder(
      WebPAnimEncoderNew(width, height, &options), WebPAnimEncoderDelete);
  if (!encoder) {
    error = "libwebp: the animation encoder could not start";
    return {};
  }
  int timestamp = 0;
  for (size_t i = 0; i < pictures.Frames.size(); ++i) {
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) {
      error = "libwebp is not the version this program was built with";
      return {};
    }
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    const QImage& frame = pictures.Frames[i];
    // Format_ARGB32 is one 32-bit value per pixel, 0xAARRGGBB, as libwebp's ARGB.
    if (!WebPPictureAlloc(&picture)) {
      error = "libwebp: no memory for a frame";
      return {};
    }
    for (int y = 0; y < height; ++y) {
      std::memcpy(picture.argb + static_cast<size_t>(y) * picture.argb_stride, frame.constScanLine(y),
                  static_cast<size_t>(width) * 4);
    }
    const bool added = WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config);
    WebPPictureFree(&picture);
    if (!added) {
      error = std::string("libwebp: ") + WebPAnimEncoderGetError(encoder.get());
      return {};
    }
    timestamp += std::max(1, pictures.DelaysMs[i]);
  }
  WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr);
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAssemble(encoder.get(), &data)) {
    error = std::string("libwebp: ") + WebPAnimEncoderGetError(encoder.get());
    return {};
  }
  std::string bytes(reinterpret_cast<const char*>(data.bytes), data.size);
  WebPDataClear(&data);
  return bytes;
}

std::string EncodeSpriteSheet(const AnimationPictures& pictures, std::string& error) {
  if (!SameSize(pictures)) {
    error = "no frames to write";
    return {};
  }
  const QSize size = pictures.Frames.front().size();
  const int64_t width = int64_t{size.width()} * static_cast<int64_t>(pictures.Frames.size());
  if (width > kMaxPictureSide || width * size.height() * 4 > kMaxPictureBytes) {
    error = "the sprite sheet would be larger than any picture the program makes";
    return {};
  }
  QImage sheet(static_cast<int>(width), size.height(), QImage::Format_ARGB32);
  if (sheet.isNull()) {
    error = "no memory for the sprite sheet";
    return {};
  }
  for (size_t i = 0; i < pictures.Frames.size(); ++i) {
    const int left = static_cast<int>(i) * size.width();
    for (int y = 0; y < size.height(); ++y) {
      std::memcpy(reinterpret_cast<QRgb*>(sheet.scanLine(y)) + left, pictures.Frames[i].constScanLine(y),
                  static_cast<size_t>(size.width()) * 4);
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "PNG");
  if (!writer.write(pictures.Transparent ? sheet : sheet.convertToFormat(QImage::Format_RGB32))) {
    error = "the PNG could not be encoded";
    return {};
  }
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool WriteAnimation(const std::string& path, const AnimationPictures& pictures, AnimationFormat format,
                    std::string& error, std::error_code& writeError, GifColours* colours) {
  std::string bytes;
  switch (format) {
    case AnimationFormat::Gif: bytes = EncodeGif(pictures, error, colours); break;
    case AnimationFormat::WebP: bytes = EncodeWebP(pictures, error); break;
    case AnimationFormat::SpriteSheet: bytes = EncodeSpriteSheet(pictures, error); break;
  }
  if (bytes.empty()) return false;
  return WriteFileAtomically(PathFromUtf8(path), bytes, writeError);
}

}  // namespace kav
