#include "render/pigments.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "render/pixel_target.h"

namespace kav {

namespace {

constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

// The arithmetic of the effects: every intermediate value is a signed 32-bit number, and a
// step whose result does not fit ends the pixel's colouring as an overflow.
class Arithmetic {
 public:
  bool Failed() const { return failed_; }

  int32_t Fit(int64_t v) {
    if (v < kMin32 || v > kMax32) {
      failed_ = true;
      return 0;
    }
    return static_cast<int32_t>(v);
  }
  int32_t Add(int32_t a, int32_t b) { return Fit(static_cast<int64_t>(a) + b); }
  int32_t Sub(int32_t a, int32_t b) { return Fit(static_cast<int64_t>(a) - b); }
  int32_t Mul(int32_t a, int32_t b) { return Fit(static_cast<int64_t>(a) * b); }
  int32_t Abs(int32_t a) { return Fit(std::llabs(static_cast<int64_t>(a))); }
  // RoundHalfEven into a 32-bit number, done without library calls or branches on the value
  // since it runs several times per pixel: the floor by truncation, then up by one when the
  // fraction is over a half, or exactly a half and the floor is odd.
  int32_t Round(double v) {
    if (!(v > -4e9 && v < 4e9)) {  // NaN, too
      failed_ = true;
      return 0;
    }
    int64_t i = static_cast<int64_t>(v);
    i -= static_cast<int64_t>(static_cast<double>(i) > v);
    double fraction = v - static_cast<double>(i);
    i += static_cast<int64_t>((fraction > 0.5) | ((fraction == 0.5) & static_cast<bool>(i & 1)));
    return Fit(i);
  }

 private:
  bool failed_ = false;
};

bool InBox(int32_t r, int32_t g, int32_t b, const std::array<int32_t, kPigmentParams>& p) {
  return p[0] <= r && r <= p[3] && p[1] <= g && g <= p[4] && p[2] <= b && b <= p[5];
}

int32_t Clamp(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

PreparedPigments::PreparedPigments(const PigmentList& pigments) {
  for (const PigmentSlot& slot : pigments) {
    if (slot.Effect == kEffectNone) break;
    Step step;
    step.Code = slot.Effect;
    step.P = slot.Param;
    Arithmetic m;
    switch (slot.Effect) {
      case kEffectRotation:
      case kEffectSwap:
        step.Weight = m.Abs(m.Sub(step.P[0], 128));
        step.OtherWeight = m.Sub(127, step.Weight);
        break;
      case kEffectRange:
        for (int c = 0; c < 3; ++c) {
          int32_t span = m.Sub(step.P[c + 3], step.P[c]);
          step.Stretch[c] = span == 0 ? 0.0 : 255.0 / span;
          step.Scale[c] = m.Sub(step.P[c + 9], step.P[c + 6]) / 255.0;
        }
        break;
      case kEffectTint:
      case kEffectInvert:
      case kEffectMask:
      case kEffectMaskExclude:
        break;
      default:
        continue;  // a code that is no effect does nothing
    }
    step.Overflows = m.Failed();
    steps_[count_++] = step;
  }
}

std::optional<uint32_t> PreparedPigments::Apply(int32_t r, int32_t g, int32_t b) const {
  Arithmetic m;
  for (int s = 0; s < count_; ++s) {
    const Step& step = steps_[s];
    const auto& p = step.P;
    bool stop = false;
    switch (step.Code) {
      case kEffectRotation: {
        if (step.Overflows) return std::nullopt;
        const int32_t a = step.Weight, w = step.OtherWeight;
        const int32_t r0 = r, g0 = g, b0 = b;
        r = m.Round(m.Add(m.Mul(b0, a), m.Mul(r0, w)) / 256.0);
        g = m.Round(m.Add(m.Mul(r0, a), m.Mul(g0, w)) / 256.0);
        b = m.Round(m.Add(m.Mul(g0, a), m.Mul(b0, w)) / 256.0);
        break;
      }
      case kEffectSwap: {
        if (step.Overflows) return std::nullopt;
        const int32_t c = step.Weight, d = step.OtherWeight;
        r = m.Round(m.Add(m.Mul(c, b), m.Mul(d, r)) / 256.0);
        b = m.Round(m.Add(m.Mul(c, r), m.Mul(d, b)) / 256.0);  // from the red just computed
        break;
      }
      case kEffectTint:
        r = m.Sub(m.Add(r, p[0]), 128);
        g = m.Sub(m.Add(g, p[1]), 128);
        b = m.Sub(m.Add(b, p[2]), 128);
        break;
      case kEffectRange:
        if (InBox(r, g, b, p)) {
          if (step.Overflows) return std::nullopt;
          // From lo..hi onto newLo..newHi; equal bounds give t = 0, so the new low bound.
          auto map = [&](int32_t value, int c) {
            int32_t t = step.Stretch[c] == 0.0 ? 0 : m.Round(step.Stretch[c] * m.Sub(value, p[c]));
            return m.Round(step.Scale[c] * t + p[c + 6]);
          };
          r = map(r, 0);
          g = map(g, 1);
          b = map(b, 2);
        }
        break;
      case kEffectInvert:
        if (p[0] != 128) r = m.Sub(255, r);
        if (p[1] != 128) g = m.Sub(255, g);
        if (p[2] != 128) b = m.Sub(255, b);
        break;
      case kEffectMask:
        stop = !InBox(r, g, b, p);
        break;
      case kEffectMaskExclude:
        stop = InBox(r, g, b, p);
        break;
    }
    if (m.Failed()) return std::nullopt;
    if (stop) break;
  }
  return ColourValue(static_cast<uint32_t>(Clamp(r)), static_cast<uint32_t>(Clamp(g)),
                     static_cast<uint32_t>(Clamp(b)));
}

Rgb DecodePixel(uint16_t v, uint32_t flags) {
  if (flags & 1u) return {(v & 0xF800) >> 8, (v & 0x07E0) >> 3, (v & 0x001F) << 3};
  return {(v & 0x7C00) >> 7, (v & 0x03E0) >> 2, (v & 0x001F) << 3};
}

uint32_t ApplyPigments(int32_t r, int32_t g, int32_t b, const PigmentList& pigments, bool* overflow) {
  std::optional<uint32_t> colour = PreparedPigments(pigments).Apply(r, g, b);
  if (!colour) {
    if (overflow) *overflow = true;
    return 0;
  }
  return *colour;
}

namespace {

// The plain decoding of a run. Where the compiler offers vector types (on a little-endian
// machine, whose byte order is the file's), 8 or 16 pixels are done at a time: the channels are
// worked out in the pixels' 16-bit lanes, red and green then share a lane, and interleaving
// those lanes with the blue ones gives the 32-bit colour values. The rest goes one by one.
template <bool k565>
void DecodeOneByOne(const uint8_t* bytes, int32_t from, int32_t count, uint32_t* colours) {
  for (int32_t i = from; i < count; ++i) {
    uint32_t v = static_cast<uint32_t>(bytes[2 * i]) | (static_cast<uint32_t>(bytes[2 * i + 1]) << 8);
    uint32_t red, green;
    if constexpr (k565) {
      red = (v & 0xF800u) >> 8;
      green = (v & 0x07E0u) >> 3;
    } else {
      red = (v & 0x7C00u) >> 7;
      green = (v & 0x03E0u) >> 2;
    }
    uint32_t blue = (v & 0x001Fu) << 3;
    colours[i] = red | (green << 8) | (blue << 16);
  }
}

#if (defined(__GNUC__) || defined(__clang__))
#define KAV_VECTOR_DECODE 1
typedef uint16_t U16x8 __attribute__((vector_size(16)));

template <bool k565>
void DecodeBy8(const uint8_t* bytes, int32_t count, uint32_t* colours) {
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    U16x8 v;
    std::memcpy(&v, bytes + 2 * i, sizeof v);
    U16x8 red = k565 ? (v >> 8) & 0xF8 : (v >> 7) & 0xF8;
    U16x8 green = k565 ? (v >> 3) & 0xFC : (v >> 2) & 0xF8;
    U16x8 redGreen = red | (green << 8);
    U16x8 blue = (v << 3) & 0xF8;
    U16x8 low = __builtin_shufflevector(redGreen, blue, 0, 8, 1, 9, 2, 10, 3, 11);
    U16x8 high = __builtin_shufflevector(redGreen, blue, 4, 12, 5, 13, 6, 14, 7, 15);
    std::memcpy(colours + i, &low, sizeof low);
    std::memcpy(colours + i + 4, &high, sizeof high);
  }
  DecodeOneByOne<k565>(bytes, i, count, colours);
}

#if defined(__x86_64__)
#define KAV_AVX2_DECODE 1
typedef uint16_t U16x16 __attribute__((vector_size(32)));

// The same sixteen at a time, for processors with 256-bit vectors; the interleaving works
// within each 128-bit half, so the halves are put back in order before they are stored.
template <bool k565>
__attribute__((target("avx2"))) void DecodeBy16(const uint8_t* bytes, int32_t count, uint32_t* colours) {
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    U16x16 v;
    std::memcpy(&v, bytes + 2 * i, sizeof v);
    U16x16 red = k565 ? (v >> 8) & 0xF8 : (v >> 7) & 0xF8;
    U16x16 green = k565 ? (v >> 3) & 0xFC : (v >> 2) & 0xF8;
    U16x16 redGreen = red | (green << 8);
    U16x16 blue = (v << 3) & 0xF8;
    U16x16 low = __builtin_shufflevector(redGreen, blue, 0, 16, 1, 17, 2, 18, 3, 19, 8, 24, 9, 25, 10, 26, 11, 27);
    U16x16 high =
        __builtin_shufflevector(redGreen, blue, 4, 20, 5, 21, 6, 22, 7, 23, 12, 28, 13, 29, 14, 30, 15, 31);
    U16x16 first = __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
    U16x16 second = __builtin_shufflevector(low, high, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31);
    std::memcpy(colours + i, &first, sizeof first);
    std::memcpy(colours + i + 8, &second, sizeof second);
  }
  DecodeOneByOne<k565>(bytes, i, count, colours);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif
#endif

template <bool k565>
void DecodePlain(const uint8_t* bytes, int32_t count, uint32_t* colours) {
  if constexpr (std::endian::native == std::endian::little) {
#if defined(KAV_AVX2_DECODE)
    if (count >= 16 && HasAvx2()) return DecodeBy16<k565>(bytes, count, colours);
#endif
#if defined(KAV_VECTOR_DECODE)
    return DecodeBy8<k565>(bytes, count, colours);
#endif
  }
  DecodeOneByOne<k565>(bytes, 0, count, colours);
}

}  // namespace

int32_t DecodeColours(const uint8_t* pixelBytes, int32_t count, uint32_t flags, const PreparedPigments& pigments,
                      uint32_t* colours) {
  if (count <= 0) return 0;
  if (pigments.Empty()) {
    if (flags & 1u) DecodePlain<true>(pixelBytes, count, colours);
    else DecodePlain<false>(pixelBytes, count, colours);
    return count;
  }
  // Neighbouring pixels often share their value: the last one's colour is reused.
  uint32_t lastValue = 0x10000u;  // no 16-bit value
  uint32_t lastColour = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t v = static_cast<uint32_t>(pixelBytes[2 * i]) | (static_cast<uint32_t>(pixelBytes[2 * i + 1]) << 8);
    if (v != lastValue) {
      Rgb rgb = DecodePixel(static_cast<uint16_t>(v), flags);
      std::optional<uint32_t> colour = pigments.Apply(rgb.R, rgb.G, rgb.B);
      if (!colour) return i;
      lastColour = *colour;
      lastValue = v;
    }
    colours[i] = lastColour;
  }
  return count;
}

int32_t DecodeColours(const uint8_t* pixelBytes, int32_t count, uint32_t flags, const PigmentList& pigments,
                      uint32_t* colours) {
  return DecodeColours(pixelBytes, count, flags, PreparedPigments(pigments), colours);
}

}  // namespace kav
