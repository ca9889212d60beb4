// The program's one definition of colour: a sprite file's 16-bit pixel turned into red, green
// and blue, and a body part's list of pigment effects run over that colour. The drawing from
// disk and the image cache both colour their pixels through here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/part_settings.h"

namespace kav {

struct Rgb {
  int32_t R, G, B;
};

// 5-6-5 when bit 0 of the flags is set, else 5-5-5 (bit 15 ignored); each channel masked out
// and scaled by a power of two, the low bits left empty (a full channel is 248, or 252 for the
// 6-bit green).
inline Rgb DecodePixel(uint16_t v, uint32_t flags) {
  if (flags & 1u) return {(v & 0xF800) >> 8, (v & 0x07E0) >> 3, (v & 0x001F) << 3};
  return {(v & 0x7C00) >> 7, (v & 0x03E0) >> 2, (v & 0x001F) << 3};
}

// The game's tint of a creature, by the colours its genome gives it: red, green, blue, rotation
// and swap, each 0..255, 128 meaning no change.
struct GenomeTintColours {
  int32_t Red = 128, Green = 128, Blue = 128, Rotation = 128, Swap = 128;
  // All five at 128: the game leaves the pixels as they are.
  bool Neutral() const { return Red == 128 && Green == 128 && Blue == 128 && Rotation == 128 && Swap == 128; }
  bool operator==(const GenomeTintColours&) const = default;
};

// The colours of a "Genome tint" slot: P1..P5, each taken to the nearest of 0..255 (a gene's bytes
// never leave that range).
GenomeTintColours GenomeTintOfSlot(const PigmentSlot& slot);

// The game's tint of one 5-6-5 pixel, exactly as the game computes it: the pixel's bytes read
// as red, green and blue without masking, shifted by the colours, rotated and swapped by weights
// that act by their distance from 128 (a weight of 128 leaves 65535 to the other side), each
// product sum shifted right by 7 in wrapping 32-bit arithmetic, and packed again as 5-6-5; the
// pixel 0 stays 0, a result of 0 becomes 1. Neutral colours give the pixel back unchanged.
uint16_t GenomeTintPixel(uint16_t pixel, const GenomeTintColours& colours);

// Runs the effects of the slots in order up to the first empty one, then clamps each channel
// to 0..255 once and gives R + 256 x G + 65536 x B. Channels and parameters are signed 32-bit
// numbers; divisions inside a rounding are done in double precision and rounded half to even.
// A "Range" whose low and high bound are equal for a channel maps that channel to its new low
// bound. "Genome tint" packs the colour so far (each channel taken to 0..255 first) as a 5-6-5
// pixel, tints it as the game does (GenomeTintPixel) and goes on with the result decoded as 5-6-5;
// with neutral colours it changes nothing. A step whose result leaves the 32-bit range sets
// *overflow (when given) and gives 0.
uint32_t ApplyPigments(int32_t r, int32_t g, int32_t b, const PigmentList& pigments, bool* overflow = nullptr);

// A pigment list made ready for colouring many pixels: the slots up to the first empty one, with
// what each effect works out from its parameters alone (weights, stretch factors) done once.
//
// ApplyPlain is the arithmetic of the effects step by step as ApplyPigments defines it, every
// step checked for leaving the 32-bit range. Apply gives exactly the same, or nothing where
// ApplyPlain overflows, by cheaper means where it can: when no pixel of a sprite file (channels
// 0..255) can make any step of the list leave the 32-bit range, which the parameters alone tell,
// it runs without checks, the roundings of "Rotation" and "Swap" (a 32-bit number divided by 256,
// halves to even) and the new values of "Range" (new low + (new high - new low) x t / 255, never
// halfway between two whole numbers) done in whole numbers; otherwise it is ApplyPlain.
class PreparedPigments {
 public:
  explicit PreparedPigments(const PigmentList& pigments);
  bool Empty() const { return count_ == 0; }
  std::optional<uint32_t> Apply(int32_t r, int32_t g, int32_t b) const;
  std::optional<uint32_t> ApplyPlain(int32_t r, int32_t g, int32_t b) const;
  // True when Apply takes the cheaper way for channels 0..255.
  bool Unchecked() const { return unchecked_; }

 private:
  struct Step {
    int32_t Code = kEffectNone;
    std::array<int32_t, kPigmentParams> P{};
    int32_t Weight = 0, OtherWeight = 0;  // "Rotation", "Swap": |P1 - 128| and 127 minus that
    std::array<double, 3> Stretch{};      // "Range": 255 / (hi - lo) per channel, 0 where hi = lo
    std::array<double, 3> Scale{};        // "Range": (new hi - new lo) / 255 per channel
    std::array<int32_t, 3> Span{};        // "Range": hi - lo
    std::array<int64_t, 3> Change{};      // "Range": new hi - new lo
    GenomeTintColours Tint;               // "Genome tint"
    bool Overflows = false;               // working out the above left the 32-bit range
  };
  uint32_t ApplyUnchecked(int32_t r, int32_t g, int32_t b) const;

  std::array<Step, kPigmentSlots> steps_;
  int count_ = 0;
  bool unchecked_ = false;
};

// Colours the pixels of one image by one pigment list: 16-bit pixel values, stored little-endian,
// decoded by the image's flags and run through the list. A real sprite has few distinct pixel
// values, so each is coloured once per image and looked up after that. One object serves one
// thread.
class PixelColourer {
 public:
  PixelColourer(const PigmentList& pigments, uint32_t flags);
  ~PixelColourer();
  PixelColourer(const PixelColourer&) = delete;
  PixelColourer& operator=(const PixelColourer&) = delete;

  // Decodes `count` pixels at `pixelBytes` into `colours`. Gives the number of colours made:
  // `count`, or fewer when a pigment step left the 32-bit range at the pixel after the last one
  // made.
  int32_t Decode(const uint8_t* pixelBytes, int32_t count, uint32_t* colours);

 private:
  class Memo;
  static Memo* ThreadMemo();
  // The memo's entry for a pixel value it does not hold yet: the tagged colour, stored; nothing
  // when a pigment step overflows.
  std::optional<uint32_t> Remember(uint32_t v);

  PreparedPigments pigments_;
  uint32_t flags_;
  Memo* memo_ = nullptr;  // the thread's table of colours made for this image, when it was free
};

// Decodes `count` pixels, stored as 16-bit little-endian values at `pixelBytes`, and colours
// each by the pigment list into `colours`. Gives the number of colours made: `count`, or fewer
// when a pigment step left the 32-bit range at the pixel after the last one made.
int32_t DecodeColours(const uint8_t* pixelBytes, int32_t count, uint32_t flags, const PigmentList& pigments,
                      uint32_t* colours);

}  // namespace kav
