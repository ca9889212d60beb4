// Writing an animation's frames into one file:
//   - an animated GIF (giflib): every frame with a colour table of its own, exact when the frame
//     has at most 256 colours (255 when transparent, one index being the transparent one); a frame
//     with more is reduced by giflib's median-cut quantiser (GifQuantizeBuffer, which first cuts each
//     channel to 5 bits) to 256 (255)
//     colours. A pixel is transparent when its alpha is 0; every other pixel counts as opaque.
//     Delays are in hundredths of a second: the milliseconds rounded to the nearest hundredth
//     (halves up), at least 2, since browsers show shorter delays as a tenth of a second. The
//     animation loops forever (the NETSCAPE2.0 extension with a count of 0).
//   - an animated WebP (libwebp's animation encoder): lossless, with "exact" set so that the
//     colours under transparent pixels are kept; looping forever. The encoder may merge identical
//     steps into one longer frame.
//   - a PNG sprite sheet: the frames side by side in one row, for web pages.
// Each file is written whole or not at all.
#pragma once

#include <QImage>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "output/animation_frames.h"

namespace kav {

enum class AnimationFormat { Gif, WebP, SpriteSheet };

// The format a file name asks for by its extension (.gif, .webp, .png; any case).
std::optional<AnimationFormat> AnimationFormatOfName(const std::string& name);

// The delay a GIF stores for a step of `ms` milliseconds, in hundredths of a second.
int GifDelay(int ms);

// What became of the colours of a GIF.
struct GifColours {
  int QuantisedFrames = 0;  // frames that had more colours than a table holds
};

// The file's bytes; empty with the reason in `error` when they cannot be made.
std::string EncodeGif(const AnimationPictures& pictures, std::string& error, GifColours* colours = nullptr);
std::string EncodeWebP(const AnimationPictures& pictures, std::string& error);
std::string EncodeSpriteSheet(const AnimationPictures& pictures, std::string& error);

// Encodes the frames in `format` and writes them to `path` whole or not at all. False with the
// reason in `error` (encoding) or `writeError` (the file).
bool WriteAnimation(const std::string& path, const AnimationPictures& pictures, AnimationFormat format,
                    std::string& error, std::error_code& writeError, GifColours* colours = nullptr);

}  // namespace kav
