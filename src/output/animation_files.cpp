/*
 * Turns frames of one size into the bytes of a GIF, a WebP or a PNG sprite sheet and writes them
 * to disk. Each encoder is used in the same order: Start once, Add for each frame in turn, then
 * Finish, which hands over the bytes or an empty string when it failed. Encode runs that path over
 * frames already in memory, while WriteComposedAnimation feeds the encoder from DrawFrames as each
 * step is drawn. GIF times go through GifClock, which GifDelays uses too, so that listed and
 * stored delays agree. The target path is not touched until the whole file has been encoded.
 */
#include "output/animation_files.h"

#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>

#include "core/atomic_file.h"
#include "core/path_text.h"
#include "core/picture_limits.h"

namespace kav {

namespace {

// The extension with its dot, in lower case, or empty when the last part of the path has none:
// "a.b/c" gives nothing, because its last dot lies before the last slash. Only A to Z are changed,
// so the result does not depend on the locale.
std::string LowerExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = name.substr(dot);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension;
}

// The precondition of Encode: at least one frame, a delay for each, and every frame ARGB32 and as
// large as the first. Encode indexes both lists with one counter, so lists of different lengths
// must be refused here.
bool SameSize(const AnimationPictures& pictures) {
  if (pictures.Frames.empty() || pictures.Frames.size() != pictures.DelaysMs.size()) return false;
  const QSize size = pictures.Frames.front().size();
  if (size.isEmpty()) return false;
  for (const QImage& frame : pictures.Frames) {
    if (frame.size() != size || frame.format() != QImage::Format_ARGB32) return false;
  }
  return true;
}

// A frame the encoder can take: of the size begun with, one 32-bit ARGB value a pixel.
bool FitsFrame(const QImage& frame, QSize size, std::string& error) {
  if (frame.size() != size || frame.format() != QImage::Format_ARGB32) {
    error = "a frame of another size or kind than the first";
    return false;
  }
  return true;
}

// ---- GIF ------------------------------------------------------------------------------------

int WriteToString(GifFileType* gif, const GifByteType* bytes, int count) {
  // UserData is the encoder's bytes_, given to EGifOpen. The whole count is returned because
  // giflib takes a smaller number for a failed write.
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
  return count;
}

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

// Tries an exact table first, numbering colours in the order they are met, and quantises only when
// they do not fit. With transparency index 255 is held back, so the drawn pixels have 0 to 254. An
// empty `colours` on return means that the quantiser failed.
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
      // Reached only for a colour not seen before, so a frame with exactly `room` colours still
      // fits and the next new one ends the search. It also keeps the index within a byte: the last
      // one given is 255, or 254 with transparency.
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
        // The alpha is masked off as it was when the table was built, so each drawn pixel finds
        // its entry and the lookup adds none.
        to[x] = transparent && qAlpha(row[x]) == 0 ? static_cast<GifByteType>(room) : index[row[x] & 0xFFFFFFu];
      }
    }
  } else {
    // More colours than a table holds: giflib's median cut. With transparency only the drawn
    // pixels are reduced, so that a transparent pixel takes no colour of the table.
    out.quantised = true;
    auto drawn = [transparent](QRgb pixel) { return !transparent || qAlpha(pixel) != 0; };
    // The drawn pixels are counted first because the quantiser wants the channels as three packed
    // arrays. With transparency these can be shorter than the frame, so a position in them is not
    // a pixel's position.
    size_t count = 0;
    for (int y = 0; y < height; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
      for (int x = 0; x < width; ++x) count += drawn(row[x]) ? 1 : 0;
    }
    std::vector<GifByteType> red(count), green(count), blue(count), reduced(count);
    size_t i = 0;
    for (int y = 0; y < height; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
      for (int x = 0; x < width; ++x) {
        if (!drawn(row[x])) continue;
        red[i] = static_cast<GifByteType>(qRed(row[x]));
        green[i] = static_cast<GifByteType>(qGreen(row[x]));
        blue[i] = static_cast<GifByteType>(qBlue(row[x]));
        ++i;
      }
    }
    int size = static_cast<int>(room);
    out.colours.assign(256, GifColorType{0, 0, 0});
    // The quantiser takes an unsigned count, so a larger one is refused before the cast could cut
    // it short. `size` goes in as the number of colours wanted and comes back as the number made.
    if (count > std::numeric_limits<unsigned>::max() ||
        GifQuantizeBuffer(static_cast<unsigned>(count), 1, &size, red.data(), green.data(), blue.data(),
                          reduced.data(), out.colours.data()) != GIF_OK) {
      out.colours.clear();
      return out;
    }
    out.colours.resize(static_cast<size_t>(std::clamp(size, 1, static_cast<int>(room))));
    // This walk must visit the pixels in the same order and with the same test as the one that
    // filled the arrays, since `i` alone ties a reduced index to its pixel.
    i = 0;
    for (int y = 0; y < height; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
      GifByteType* to = &out.indexes[static_cast<size_t>(y) * width];
      for (int x = 0; x < width; ++x) to[x] = drawn(row[x]) ? reduced[i++] : static_cast<GifByteType>(room);
    }
  }
  if (transparent) {
    out.transparentIndex = static_cast<int>(room);
    // Filling the table up to 256 makes index 255 a real entry even when the frame has few
    // colours. A frame with 3 colours keeps them at 0 to 2, has black from 3 on, and its
    // transparent pixels point at 255. A wholly transparent frame gets a table this way too.
    out.colours.resize(256, GifColorType{0, 0, 0});
  }
  return out;
}

// A colour table of a power of two entries (giflib's rule), at least 2.
std::unique_ptr<ColorMapObject, MapFreer> MapOf(std::vector<GifColorType> colours) {
  // 3 colours give a table of 4, 5 give 8, and a single one gives 2. The entries added are black
  // and no pixel refers to them.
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

// Looks at one step by itself, without the carrying over that GifClock does: 25 ms gives 3, while
// 14 ms would round to 1 and is raised to 2. A negative time counts as 0.
int GifDelay(int ms) { return std::max(2, (std::max(ms, 0) + 5) / 10); }

namespace {

// The GIF's clock: each frame ends at the steps' time so far rounded to the nearest hundredth
// (halves up), and lasts at least 2 hundredths; a frame made longer by that is made up for by
// the frames after it where they are long enough.
class GifClock {
 public:
  // Call it once a frame, in order, since every call moves the clock on. Steps of 33, 33 and 34 ms
  // end at 3, 7 and 10 hundredths, so the delays are 3, 4 and 3. Steps of 5, 5 and 50 ms give 2, 2
  // and 2: the first two run ahead and the third pays it back. The upper bound is what a GIF's
  // 16-bit delay field holds; time beyond it passes to the frames that follow.
  int Next(int ms) {
    stepsMs_ += std::max(ms, 0);
    const int64_t end = (stepsMs_ + 5) / 10;
    const int64_t delay = std::clamp<int64_t>(end - shown_, kGifShortest, 65535);
    shown_ += delay;
    return static_cast<int>(delay);
  }
  int64_t StepsMs() const { return stepsMs_; }
  int64_t Shown() const { return shown_; }

 private:
  static constexpr int64_t kGifShortest = 2;
  int64_t stepsMs_ = 0;
  int64_t shown_ = 0;
};

// Keeps one giflib handle open from Start to Finish, with its output gathered in bytes_. A null
// gif_ means not begun or already finished, and Add and Finish both refuse then.
class GifEncoder : public AnimationEncoder {
 public:
  explicit GifEncoder(GifReport* report) : report_(report) {}
  ~GifEncoder() override {
    // An encoder dropped before Finish still has to release its handle. Closing may write to
    // bytes_, which is still alive here because members are destroyed after the destructor's body.
    if (gif_) EGifCloseFile(gif_, nullptr);
  }

  bool Start(QSize size, size_t, bool transparent, std::string& error) override {
    if (size.isEmpty()) {
      error = "no frames to write";
      return false;
    }
    // The GIF format stores its sides in 16 bits.
    if (size.width() > 65535 || size.height() > 65535) {
      error = "a GIF is at most 65535 pixels a side";
      return false;
    }
    size_ = size;
    transparent_ = transparent;
    int code = 0;
    gif_ = EGifOpen(&bytes_, WriteToString, &code);
    if (!gif_) {
      error = std::string("giflib: ") + GifErrorString(code);
      return false;
    }
    EGifSetGifVersion(gif_, true);
    // The null table means that there is no global one; each image brings its own in Add.
    if (EGifPutScreenDesc(gif_, size.width(), size.height(), 8, 0, nullptr) != GIF_OK) return Failed(error);
    // Loop forever.
    static const GifByteType kNetscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kLoopForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, sizeof kNetscape, kNetscape) != GIF_OK ||
        EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever) != GIF_OK ||
        EGifPutExtensionTrailer(gif_) != GIF_OK) {
      return Failed(error);
    }
    told_ = GifReport{};
    told_.TableColours = transparent ? 255 : 256;
    Tell();
    return true;
  }

  bool Add(const QImage& picture, int delayMs, std::string& error) override {
    if (!gif_) {
      error = "the GIF was not begun";
      return false;
    }
    if (!FitsFrame(picture, size_, error)) return false;
    // Counted before the frame is encoded, so that the message below numbers frames from 1.
    ++added_;
    IndexedFrame frame = IndexFrame(picture, transparent_);
    if (frame.colours.empty()) {
      error = "giflib could not reduce the colours of frame " + std::to_string(added_);
      return false;
    }
    if (frame.quantised) ++told_.QuantisedFrames;
    GraphicsControlBlock control{};
    // Each frame is whole: with transparency the one before is cleared first.
    control.DisposalMode = transparent_ ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    // Taken once for this frame: a second call would advance the clock again and shift every later
    // delay.
    control.DelayTime = clock_.Next(delayMs);
    control.TransparentColor = frame.transparentIndex < 0 ? NO_TRANSPARENT_COLOR : frame.transparentIndex;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    // A graphics control block applies to the image after it, so it has to be written before the
    // image descriptor.
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK) {
      return Failed(error);
    }
    std::unique_ptr<ColorMapObject, MapFreer> map = MapOf(frame.colours);
    if (!map) {
      error = "giflib: no colour table";
      return false;
    }
    const int width = size_.width();
    if (EGifPutImageDesc(gif_, 0, 0, width, size_.height(), false, map.get()) != GIF_OK) return Failed(error);
    for (int y = 0; y < size_.height(); ++y) {
      if (EGifPutLine(gif_, &frame.indexes[static_cast<size_t>(y) * width], width) != GIF_OK) return Failed(error);
    }
    // The report is passed on only once the frame is written, so after a failure it still
    // describes the frames before it.
    told_.StepsMs = clock_.StepsMs();
    told_.ShownHundredths = clock_.Shown();
    Tell();
    return true;
  }

  std::string Finish(std::string& error) override {
    if (!gif_ || added_ == 0) {
      error = "no frames to write";
      return {};
    }
    GifFileType* done = gif_;
    // Cleared before closing, so that the destructor does not close the handle a second time. The
    // bytes are taken only after the close, which writes the end of the file.
    gif_ = nullptr;
    int code = 0;
    if (EGifCloseFile(done, &code) != GIF_OK) {
      error = std::string("giflib: ") + GifErrorString(code);
      return {};
    }
    return std::move(bytes_);
  }

 private:
  // Needs an open gif_, since the reason is read from it. It returns false so that a caller can
  // end with `return Failed(error)`.
  bool Failed(std::string& error) {
    const char* text = GifErrorString(gif_->Error);
    error = std::string("giflib: ") + (text ? text : "error");
    return false;
  }
  void Tell() {
    if (report_) *report_ = told_;
  }

  // Not owned and may be null. When given, it must outlive the calls to Start and Add, which
  // overwrite it as a whole.
  GifReport* report_;
  GifReport told_;
  GifFileType* gif_ = nullptr;
  std::string bytes_;
  QSize size_;
  bool transparent_ = false;
  size_t added_ = 0;
  GifClock clock_;
};

// Start sets up one configuration that every Add encodes with. The frame count and the transparent
// flag are ignored: libwebp does not need the number beforehand, and the alpha of each pixel goes
// in as it is.
class WebPEncoder : public AnimationEncoder {
 public:
  bool Start(QSize size, size_t, bool, std::string& error) override {
    if (size.isEmpty()) {
      error = "no frames to write";
      return false;
    }
    if (size.width() > WEBP_MAX_DIMENSION || size.height() > WEBP_MAX_DIMENSION) {
      error = "a WebP picture is at most " + std::to_string(WEBP_MAX_DIMENSION) + " pixels a side";
      return false;
    }
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config_)) {
      error = "libwebp is not the version this program was built with";
      return false;
    }
    options.anim_params.loop_count = 0;  // forever
    // Keeps libwebp from choosing lossy coding for some frames, so that the lossless configuration
    // below holds for all of them.
    options.allow_mixed = 0;
    // Level 1 of 0 to 9 favours speed over a smaller file; the pixels are the same at every level.
    WebPConfigLosslessPreset(&config_, 1);
    config_.lossless = 1;
    config_.exact = 1;  // keep the colours under transparent pixels
    encoder_.reset(WebPAnimEncoderNew(size.width(), size.height(), &options));
    if (!encoder_) {
      error = "libwebp: the animation encoder could not start";
      return false;
    }
    size_ = size;
    return true;
  }

  bool Add(const QImage& frame, int delayMs, std::string& error) override {
    if (!encoder_) {
      error = "the WebP was not begun";
      return false;
    }
    if (!FitsFrame(frame, size_, error)) return false;
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) {
      error = "libwebp is not the version this program was built with";
      return false;
    }
    picture.use_argb = 1;
    picture.width = size_.width();
    picture.height = size_.height();
    // Format_ARGB32 is one 32-bit value per pixel, 0xAARRGGBB, as libwebp's ARGB.
    if (!WebPPictureAlloc(&picture)) {
      error = "libwebp: no memory for a frame";
      return false;
    }
    // Copied row by row because either picture may have rows longer than its width. argb_stride
    // counts pixels, while memcpy is given bytes, 4 for each pixel.
    for (int y = 0; y < size_.height(); ++y) {
      std::memcpy(picture.argb + static_cast<size_t>(y) * picture.argb_stride, frame.constScanLine(y),
                  static_cast<size_t>(size_.width()) * 4);
    }
    const bool added = WebPAnimEncoderAdd(encoder_.get(), &picture, timestamp_, &config_);
    // Freed before the result is looked at, so that neither way out leaks the picture.
    WebPPictureFree(&picture);
    if (!added) {
      error = std::string("libwebp: ") + WebPAnimEncoderGetError(encoder_.get());
      return false;
    }
    // libwebp is told when a frame starts, not how long it lasts. Delays of 100, 0 and 50 ms give
    // starts at 0, 100 and 101 and an end at 151: a delay below 1 counts as 1, so no two frames
    // start at the same time.
    timestamp_ += std::max(1, delayMs);
    ++added_;
    return true;
  }

  std::string Finish(std::string& error) override {
    if (!encoder_ || added_ == 0) {
      error = "no frames to write";
      return {};
    }
    // A null frame ends the animation, and its timestamp gives the last frame its length, which no
    // later start would tell.
    WebPAnimEncoderAdd(encoder_.get(), nullptr, timestamp_, nullptr);
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder_.get(), &data)) {
      error = std::string("libwebp: ") + WebPAnimEncoderGetError(encoder_.get());
      return {};
    }
    // The bytes are copied out because WebPDataClear frees libwebp's own.
    std::string bytes(reinterpret_cast<const char*>(data.bytes), data.size);
    WebPDataClear(&data);
    return bytes;
  }

 private:
  std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder*)> encoder_{nullptr, WebPAnimEncoderDelete};
  WebPConfig config_{};
  QSize size_;
  int timestamp_ = 0;
  size_t added_ = 0;
};

// The frames side by side in one picture; without transparency an opaque one.
class SpriteSheetEncoder : public AnimationEncoder {
 public:
  bool Start(QSize size, size_t frames, bool transparent, std::string& error) override {
    if (size.isEmpty() || frames == 0) {
      error = "no frames to write";
      return false;
    }
    // The sheet is allocated once, so the number of frames must be known here: 10 frames of 60 by
    // 80 make 600 by 80. The width is worked out in 64 bits and checked before it is cast to int.
    const int64_t width = int64_t{size.width()} * static_cast<int64_t>(frames);
    if (width > kMaxPictureSide || !PictureWithinLimit(width, size.height())) {
      error = "the sprite sheet would be larger than any picture the program makes";
      return false;
    }
    sheet_ = QImage(static_cast<int>(width), size.height(), transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (sheet_.isNull()) {
      error = "no memory for the sprite sheet";
      return false;
    }
    size_ = size;
    frames_ = frames;
    // Add puts this over every pixel. Without transparency 0x00123456 becomes 0xFF123456; with it
    // the value is 0 and pixels are copied unchanged.
    opaque_ = transparent ? 0u : 0xFF000000u;
    return true;
  }

  bool Add(const QImage& frame, int, std::string& error) override {
    if (sheet_.isNull() || added_ >= frames_) {
      error = "more frames than the sprite sheet was begun with";
      return false;
    }
    if (!FitsFrame(frame, size_, error)) return false;
    // The third frame of width 60 finds added_ at 2 and starts at column 120.
    const int left = static_cast<int>(added_) * size_.width();
    for (int y = 0; y < size_.height(); ++y) {
      const QRgb* from = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
      QRgb* to = reinterpret_cast<QRgb*>(sheet_.scanLine(y)) + left;
      for (int x = 0; x < size_.width(); ++x) to[x] = from[x] | opaque_;
    }
    ++added_;
    return true;
  }

  std::string Finish(std::string& error) override {
    // A sheet with frames still to come is refused: QImage does not clear its memory, so the
    // columns not yet drawn would hold arbitrary pixels.
    if (sheet_.isNull() || added_ != frames_) {
      error = "no frames to write";
      return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(sheet_)) {
      error = "the PNG could not be encoded";
      return {};
    }
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
  }

 private:
  QImage sheet_;
  QSize size_;
  size_t frames_ = 0;
  size_t added_ = 0;
  QRgb opaque_ = 0;
};

// Stops at the first failure and returns an empty string with the encoder's reason. The delays
// must match the frames even for a sprite sheet, which does not use them.
std::string Encode(const AnimationPictures& pictures, AnimationEncoder& encoder, std::string& error) {
  if (!SameSize(pictures)) {
    error = "no frames to write";
    return {};
  }
  if (!encoder.Start(pictures.Frames.front().size(), pictures.Frames.size(), pictures.Transparent, error)) return {};
  for (size_t i = 0; i < pictures.Frames.size(); ++i) {
    if (!encoder.Add(pictures.Frames[i], pictures.DelaysMs[i], error)) return {};
  }
  return encoder.Finish(error);
}

std::string Seconds(int64_t hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(hundredths) / 100.0);
  return text;
}

}  // namespace

// For three steps of 33, 33 and 34 ms this gives 3, 4 and 3, where GifDelay would give 3 for each.
std::vector<int> GifDelays(const std::vector<int>& ms) {
  GifClock clock;
  std::vector<int> delays;
  delays.reserve(ms.size());
  for (int step : ms) delays.push_back(clock.Next(step));
  return delays;
}

std::vector<std::string> GifReportLines(const GifReport& report, size_t frames) {
  std::vector<std::string> lines;
  if (report.QuantisedFrames > 0) {
    lines.push_back(std::to_string(report.QuantisedFrames) + " of " + std::to_string(frames) +
                    " frames had more colours than a GIF holds and were reduced to " +
                    std::to_string(report.TableColours));
  }
  // Rounded as GifClock rounds, so that a difference due to rounding alone is not reported: three
  // steps of 33 ms are 99 ms, and both sides say 10. Three steps of 10 ms take 3 hundredths but
  // are shown for 6, which adds the line.
  const int64_t steps = (report.StepsMs + 5) / 10;
  if (report.ShownHundredths > steps) {
    lines.push_back("a GIF shows each frame for at least 2 hundredths of a second, so it lasts " +
                    Seconds(report.ShownHundredths) + " where its steps take " + Seconds(steps));
  }
  return lines;
}

std::unique_ptr<AnimationEncoder> NewAnimationEncoder(AnimationFormat format, GifReport* report) {
  switch (format) {
    case AnimationFormat::Gif: return std::make_unique<GifEncoder>(report);
    case AnimationFormat::WebP: return std::make_unique<WebPEncoder>();
    // Leaves the switch for the return below it, so the function ends with an encoder on every
    // path.
    case AnimationFormat::SpriteSheet: break;
  }
  return std::make_unique<SpriteSheetEncoder>();
}

std::string EncodeGif(const AnimationPictures& pictures, std::string& error, GifReport* report) {
  GifEncoder encoder(report);
  return Encode(pictures, encoder, error);
}

std::string EncodeWebP(const AnimationPictures& pictures, std::string& error) {
  WebPEncoder encoder;
  return Encode(pictures, encoder, error);
}

std::string EncodeSpriteSheet(const AnimationPictures& pictures, std::string& error) {
  SpriteSheetEncoder encoder;
  return Encode(pictures, encoder, error);
}

bool WriteAnimation(const std::string& path, const AnimationPictures& pictures, AnimationFormat format,
                    std::string& error, std::error_code& writeError, GifReport* report) {
  const std::unique_ptr<AnimationEncoder> encoder = NewAnimationEncoder(format, report);
  const std::string bytes = Encode(pictures, *encoder, error);
  // Empty bytes mean that encoding failed and `error` says why; a file already at the path is left
  // as it was.
  if (bytes.empty()) return false;
  return WriteFileAtomically(PathFromUtf8(path), bytes, writeError);
}

AnimationWritten WriteComposedAnimation(const std::string& path, AnimationFormat format,
                                        const std::vector<PosedCreature>& steps, const WalkRule& walk,
                                        const std::vector<int>& delaysMs, bool transparent, AnimationSource& source) {
  AnimationWritten out;
  // Checked before any drawing because the callback below reads delaysMs by the step's index.
  if (delaysMs.size() != steps.size()) {
    out.FramesProblem = "a delay for each of the " + std::to_string(steps.size()) + " steps is needed";
    return out;
  }
  const FrameLayout layout = LayOutFrames(steps, walk, source);
  if (!layout.Problem.empty()) {
    out.FramesProblem = layout.Problem;
    return out;
  }
  const std::unique_ptr<AnimationEncoder> encoder = NewAnimationEncoder(format, &out.Gif);
  // Start comes before the drawing, so a size the format cannot hold is refused without composing
  // a frame.
  if (!encoder->Start(layout.Size, steps.size(), transparent, out.EncodeProblem)) return out;
  // DrawFrames returns false both when drawing fails and when the callback refuses a frame. This
  // flag tells the two apart, so that the reason lands in only one of FramesProblem and
  // EncodeProblem.
  bool encoding = false;
  std::string problem;
  const bool drawn = DrawFrames(steps, layout, transparent, source,
                                [&](const QImage& frame, size_t index, std::string&) {
                                  if (!encoder->Add(frame, delaysMs[index], out.EncodeProblem)) {
                                    encoding = true;
                                    return false;
                                  }
                                  ++out.Frames;
                                  return true;
                                },
                                problem);
  if (!drawn) {
    if (!encoding) out.FramesProblem = problem;
    return out;
  }
  const std::string bytes = encoder->Finish(out.EncodeProblem);
  if (bytes.empty()) return out;
  // A failed write that gave no error code gets a general one, since Done() would otherwise report
  // success.
  if (!WriteFileAtomically(PathFromUtf8(path), bytes, out.WriteError) && !out.WriteError) {
    out.WriteError = std::make_error_code(std::errc::io_error);
  }
  return out;
}

}  // namespace kav
