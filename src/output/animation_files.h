// Writing an animation's frames into one file:
//   - an animated GIF (giflib): every frame with a colour table of its own, exact when the frame
//     has at most 256 colours (255 when transparent, one index being the transparent one); a frame
//     with more is reduced by giflib's median-cut quantiser (GifQuantizeBuffer, which first cuts each
//     channel to 5 bits) to 256 colours, or with transparency its drawn pixels alone to 255. A pixel
//     is transparent when its alpha is 0; every other pixel counts as opaque.
//     Delays are in hundredths of a second: each frame ends at the milliseconds so far rounded to
//     the nearest hundredth (halves up), so that the file lasts as long as its steps within half a
//     hundredth, and each frame shows for at least 2 hundredths, since browsers show shorter delays
//     as a tenth of a second (then the file lasts longer, and the report says so). The animation
//     loops forever (the NETSCAPE2.0 extension with a count of 0).
//   - an animated WebP (libwebp's animation encoder): lossless, with "exact" set so that the
//     colours under transparent pixels are kept; looping forever. The encoder may merge identical
//     steps into one longer frame.
//   - a PNG sprite sheet: the frames side by side in one row, for web pages; one picture, within
//     the picture limit (core/picture_limits.h).
// The encoders take the frames one at a time, so that a composed animation is written without
// holding its frames (WriteComposedAnimation). Each file is written whole or not at all.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "output/animation_frames.h"

namespace kav {

enum class AnimationFormat { Gif, WebP, SpriteSheet };

// The format a file name asks for by its extension (.gif, .webp, .png; any case).
std::optional<AnimationFormat> AnimationFormatOfName(const std::string& name);

// The delay a GIF stores for a single step of `ms` milliseconds, in hundredths of a second.
int GifDelay(int ms);

// The delays a GIF stores for steps of these milliseconds, one after another: each frame ends at
// the time so far rounded to the nearest hundredth (halves up), and lasts at least 2 hundredths.
std::vector<int> GifDelays(const std::vector<int>& ms);

// What a GIF had to give up.
struct GifReport {
  int QuantisedFrames = 0;   // frames that had more colours than a table holds
  int TableColours = 256;    // the colours they were reduced to: 256, or 255 with transparency
  int64_t StepsMs = 0;       // how long the steps last together
  int64_t ShownHundredths = 0;  // how long the GIF shows them
};

// The report's sentences for the user (none when the GIF is exact and lasts as long as its
// steps): the frames reduced and to how many colours; the length the shortest delay adds.
std::vector<std::string> GifReportLines(const GifReport& report, size_t frames);

// Encodes frames of one size into a file's bytes, one frame at a time.
class AnimationEncoder {
 public:
  virtual ~AnimationEncoder() = default;
  // Begins a file of `frames` frames of `size`; false with the reason when the format cannot
  // hold them.
  virtual bool Start(QSize size, size_t frames, bool transparent, std::string& error) = 0;
  // Adds the next frame (Format_ARGB32, of the size begun with), shown for `delayMs`.
  virtual bool Add(const QImage& frame, int delayMs, std::string& error) = 0;
  // The file's bytes; empty with the reason when they cannot be made.
  virtual std::string Finish(std::string& error) = 0;
};

// An encoder of the format; a GIF's encoder fills `report`, when given, as it goes.
std::unique_ptr<AnimationEncoder> NewAnimationEncoder(AnimationFormat format, GifReport* report = nullptr);

// The file's bytes; empty with the reason in `error` when they cannot be made.
std::string EncodeGif(const AnimationPictures& pictures, std::string& error, GifReport* report = nullptr);
std::string EncodeWebP(const AnimationPictures& pictures, std::string& error);
std::string EncodeSpriteSheet(const AnimationPictures& pictures, std::string& error);

// Encodes the frames in `format` and writes them to `path` whole or not at all. False with the
// reason in `error` (encoding) or `writeError` (the file).
bool WriteAnimation(const std::string& path, const AnimationPictures& pictures, AnimationFormat format,
                    std::string& error, std::error_code& writeError, GifReport* report = nullptr);

// What became of writing a composed animation.
struct AnimationWritten {
  std::string FramesProblem;  // why the frames could not be made (nothing to draw, beyond a limit)
  std::string EncodeProblem;  // why the file could not be encoded
  std::error_code WriteError; // why the file could not be written
  size_t Frames = 0;
  GifReport Gif;
  bool Done() const { return FramesProblem.empty() && EncodeProblem.empty() && !WriteError; }
};

// Composes the steps, laid out by `walk`, step i shown for `delaysMs[i]`, and writes them to
// `path` in `format`, whole or not at all. The frames are sized first and refused before anything
// is drawn when they pass a limit (output/animation_frames.h); each frame then goes to the encoder
// as soon as it is drawn, so that no more than one frame is held besides what the encoder keeps
// (a sprite sheet is one picture of all frames).
AnimationWritten WriteComposedAnimation(const std::string& path, AnimationFormat format,
                                        const std::vector<PosedCreature>& steps, const WalkRule& walk,
                                        const std::vector<int>& delaysMs, bool transparent, AnimationSource& source);

}  // namespace kav
