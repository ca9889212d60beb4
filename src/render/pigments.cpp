#include "render/pigments.h"

#include <bit>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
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

// A whole number that fits 32 bits divided by 256 and rounded half to even, as Round(x / 256.0)
// gives it: the quotient rounded down, then up by one past a half, or at a half when it is odd.
int32_t RoundDiv256(int64_t x) {
  const int64_t down = x >> 8;
  const int64_t rest = x & 255;
  return static_cast<int32_t>(down + ((rest + (down & 1)) > 128));
}

// A number from 0 up to 2^31 rounded half to even, as Arithmetic::Round gives it.
int32_t RoundHalfEvenFromZeroUp(double v) {
  const int64_t down = static_cast<int64_t>(v);
  const double fraction = v - static_cast<double>(down);
  return static_cast<int32_t>(down + ((fraction > 0.5) | ((fraction == 0.5) & static_cast<bool>(down & 1))));
}

// The whole number nearest to x / 255 for an x that is never 255 x (n + 1/2): 2x is even, 255 odd.
int64_t NearestDiv255(int64_t x) {
  const int64_t twice = 2 * x + 255;
  return twice >= 0 ? twice / 510 : -((-twice + 509) / 510);
}

// How far from 0 the channels may get, step by step, for pixels of a sprite file (0..255), and
// whether every step stays inside 32 bits with them. Bounds past 2^40 count as unsafe.
class SafetyCheck {
 public:
  bool Safe() const { return safe_; }
  int64_t Reach() const { return reach_; }
  // The step keeps 32 bits for channels up to `limit` (from 0 up) and leaves them within `next`.
  void Step(int64_t limit, int64_t next) {
    if (reach_ > limit) safe_ = false;
    reach_ = std::max<int64_t>(next, 0);
    if (reach_ > (int64_t{1} << 40)) safe_ = false;
  }

 private:
  int64_t reach_ = 255;
  bool safe_ = true;
};

// One product sum of the tint, shifted right by 7: computed in 64 bits and cut to 32 the way a
// 32-bit sum wraps, then shifted arithmetically.
int32_t Shift7(int64_t sum) { return static_cast<int32_t>(static_cast<uint32_t>(sum)) >> 7; }

// "Genome tint" on the colour so far.
void ApplyGenomeTint(int32_t& r, int32_t& g, int32_t& b, const GenomeTintColours& tint) {
  if (tint.Neutral()) return;
  const uint32_t pixel = ((static_cast<uint32_t>(Clamp(r)) & 0xF8u) << 8) |
                         ((static_cast<uint32_t>(Clamp(g)) & 0xFCu) << 3) | ((static_cast<uint32_t>(Clamp(b)) & 0xF8u) >> 3);
  const uint16_t tinted = GenomeTintPixel(static_cast<uint16_t>(pixel), tint);
  r = (tinted & 0xF800) >> 8;
  g = (tinted & 0x07E0) >> 3;
  b = (tinted & 0x001F) << 3;
}

}  // namespace

GenomeTintColours GenomeTintOfSlot(const PigmentSlot& slot) {
  return {Clamp(slot.Param[0]), Clamp(slot.Param[1]), Clamp(slot.Param[2]), Clamp(slot.Param[3]), Clamp(slot.Param[4])};
}

uint16_t GenomeTintPixel(uint16_t pixel, const GenomeTintColours& colours) {
  if (colours.Neutral() || pixel == 0) return pixel;
  const int64_t a = std::abs(colours.Rotation - 128), aOther = static_cast<uint16_t>(127 - a);
  const int64_t s = std::abs(colours.Swap - 128), sOther = static_cast<uint16_t>(127 - s);
  // The pixel's bytes as the game reads them: red's low bits hold green's top bits, green's low
  // bits blue's top bits.
  const int64_t r = Clamp(((pixel >> 8) & 0xFF) + colours.Red - 128);
  const int64_t g = Clamp(((pixel >> 3) & 0xFF) + colours.Green - 128);
  const int64_t b = Clamp(((pixel << 3) & 0xFF) + colours.Blue - 128);
  int64_t r1, g1, b1;
  if (colours.Rotation < 128) {
    r1 = Shift7(a * b + aOther * r);
    g1 = Shift7(a * r + aOther * g);
    b1 = Shift7(a * g + aOther * b);
  } else {
    r1 = Shift7(a * g + aOther * r);
    g1 = Shift7(a * b + aOther * g);
    b1 = Shift7(a * r + aOther * b);
  }
  const int32_t r2 = Clamp(Shift7(s * b1 + sOther * r1));
  const int32_t b2 = Clamp(Shift7(s * r1 + sOther * b1));
  const int32_t g2 = Clamp(static_cast<int32_t>(g1));
  const uint32_t packed = ((static_cast<uint32_t>(r2) & 0xF8u) << 8) | ((static_cast<uint32_t>(g2) & 0xFCu) << 3) |
                          ((static_cast<uint32_t>(b2) & 0xF8u) >> 3);
  return packed == 0 ? 1 : static_cast<uint16_t>(packed);
}

PreparedPigments::PreparedPigments(const PigmentList& pigments) {
  SafetyCheck check;
  for (const PigmentSlot& slot : pigments) {
    if (slot.Effect == kEffectNone) break;
    Step step;
    step.Code = slot.Effect;
    step.P = slot.Param;
    Arithmetic m;
    const int64_t reach = check.Reach();
    switch (slot.Effect) {
      case kEffectRotation:
      case kEffectSwap: {
        step.Weight = m.Abs(m.Sub(step.P[0], 128));
        step.OtherWeight = m.Sub(127, step.Weight);
        // Every product and sum stays inside 32 bits for channels up to the limit, also the
        // second sum of "Swap", which takes the red just made (at most one more than the limit
        // while the weights add up to at most 256). The results are at most one more.
        const int64_t weights = std::llabs(int64_t{step.Weight}) + std::llabs(int64_t{step.OtherWeight});
        const int64_t limit = !m.Failed() && weights <= 256 ? kMax32 / std::max<int64_t>(weights, 1) - 1 : -1;
        check.Step(limit, reach + 2);
        break;
      }
      case kEffectRange: {
        int64_t farthest = reach;
        for (int c = 0; c < 3; ++c) {
          step.Span[c] = m.Sub(step.P[c + 3], step.P[c]);
          step.Stretch[c] = step.Span[c] == 0 ? 0.0 : 255.0 / step.Span[c];
          step.Change[c] = m.Sub(step.P[c + 9], step.P[c + 6]);
          step.Scale[c] = static_cast<double>(step.Change[c]) / 255.0;
          // The new value lies between the new low and high bounds.
          farthest = std::max<int64_t>(
              {farthest, std::llabs(int64_t{step.P[c + 6]}), std::llabs(int64_t{step.P[c + 9]})});
        }
        check.Step(m.Failed() ? -1 : kMax32, farthest);
        break;
      }
      case kEffectTint: {
        int64_t largest = 0;
        for (int c = 0; c < 3; ++c) largest = std::max<int64_t>(largest, std::llabs(int64_t{step.P[c]}));
        check.Step(kMax32 - 128 - largest, reach + largest + 128);
        break;
      }
      case kEffectInvert:
        check.Step(kMax32 - 255, reach + 255);
        break;
      case kEffectMask:
      case kEffectMaskExclude:
        check.Step(kMax32, reach);
        break;
      case kEffectGenomeTint:
        // Any colour is taken to 0..255 first, and the tinted one lies there too.
        step.Tint = GenomeTintOfSlot(slot);
        check.Step(kMax32, step.Tint.Neutral() ? reach : 255);
        break;
      default:
        continue;  // a code that is no effect does nothing
    }
    step.Overflows = m.Failed();
    steps_[count_++] = step;
  }
  unchecked_ = check.Safe();
}

std::optional<uint32_t> PreparedPigments::ApplyPlain(int32_t r, int32_t g, int32_t b) const {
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
      case kEffectGenomeTint:
        ApplyGenomeTint(r, g, b, step.Tint);
        break;
    }
    if (m.Failed()) return std::nullopt;
    if (stop) break;
  }
  return ColourValue(static_cast<uint32_t>(Clamp(r)), static_cast<uint32_t>(Clamp(g)),
                     static_cast<uint32_t>(Clamp(b)));
}

inline uint32_t PreparedPigments::ApplyUnchecked(int32_t r, int32_t g, int32_t b) const {
  for (int s = 0; s < count_; ++s) {
    const Step& step = steps_[s];
    const auto& p = step.P;
    switch (step.Code) {
      case kEffectRotation: {
        const int64_t a = step.Weight, w = step.OtherWeight;
        const int32_t r1 = RoundDiv256(b * a + r * w);
        const int32_t g1 = RoundDiv256(r * a + g * w);
        b = RoundDiv256(g * a + b * w);
        r = r1;
        g = g1;
        break;
      }
      case kEffectSwap: {
        const int64_t c = step.Weight, d = step.OtherWeight;
        r = RoundDiv256(c * b + d * r);
        b = RoundDiv256(c * r + d * b);
        break;
      }
      case kEffectTint:
        r += p[0] - 128;
        g += p[1] - 128;
        b += p[2] - 128;
        break;
      case kEffectRange:
        if (InBox(r, g, b, p)) {
          // t is the distance stretched onto 0..255: the distance itself for a box 255 wide.
          auto map = [&](int32_t value, int c) {
            const int32_t distance = value - p[c];
            const int32_t t = step.Span[c] == 255 ? distance
                              : step.Span[c] == 0 ? 0
                                                  : RoundHalfEvenFromZeroUp(step.Stretch[c] * distance);
            return static_cast<int32_t>(p[c + 6] + NearestDiv255(step.Change[c] * t));
          };
          r = map(r, 0);
          g = map(g, 1);
          b = map(b, 2);
        }
        break;
      case kEffectInvert:
        if (p[0] != 128) r = 255 - r;
        if (p[1] != 128) g = 255 - g;
        if (p[2] != 128) b = 255 - b;
        break;
      case kEffectMask:
        if (!InBox(r, g, b, p)) s = count_;
        break;
      case kEffectMaskExclude:
        if (InBox(r, g, b, p)) s = count_;
        break;
      case kEffectGenomeTint:
        ApplyGenomeTint(r, g, b, step.Tint);
        break;
    }
  }
  return ColourValue(static_cast<uint32_t>(Clamp(r)), static_cast<uint32_t>(Clamp(g)),
                     static_cast<uint32_t>(Clamp(b)));
}

std::optional<uint32_t> PreparedPigments::Apply(int32_t r, int32_t g, int32_t b) const {
  const bool spriteChannels = static_cast<uint32_t>(r) <= 255 && static_cast<uint32_t>(g) <= 255 &&
                              static_cast<uint32_t>(b) <= 255;
  if (unchecked_ && spriteChannels) return ApplyUnchecked(r, g, b);
  return ApplyPlain(r, g, b);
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

// Colours of pixels whose values the memo knows, taken from it four at a time: gives how many
// pixels were done, a multiple of four, stopping before the first four with a pixel the memo
// does not know (entries whose top byte is not `tag`). Little-endian machines only.
int32_t LookUpKnown4(const uint8_t* bytes, int32_t count, const uint32_t* known, uint32_t tag, uint32_t* colours) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    uint16_t v[4];
    std::memcpy(v, bytes + 2 * i, sizeof v);
    const uint32_t e0 = known[v[0]], e1 = known[v[1]], e2 = known[v[2]], e3 = known[v[3]];
    if ((((e0 ^ tag) | (e1 ^ tag) | (e2 ^ tag) | (e3 ^ tag)) >> 24) != 0) break;
    colours[i] = e0 & 0xFFFFFFu;
    colours[i + 1] = e1 & 0xFFFFFFu;
    colours[i + 2] = e2 & 0xFFFFFFu;
    colours[i + 3] = e3 & 0xFFFFFFu;
  }
  return i;
}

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

// The colours made for one image: by 16-bit pixel value, the colour in the low 24 bits under a
// tag in the top 8 bits that tells which image made it, so that a new image starts with a new tag
// instead of an emptied table. Each thread has one; it serves one colourer at a time.
class PixelColourer::Memo {
 public:
  // Takes the memo for a new image; false when another colourer has it.
  bool Take() {
    if (taken_) return false;
    taken_ = true;
    if (++tag_ == kTags) {  // every tag used: the table starts afresh
      colours_.fill(0);
      tag_ = 1;
    }
    return true;
  }
  void Give() { taken_ = false; }
  uint32_t TagBits() const { return static_cast<uint32_t>(tag_) << 24; }
  uint32_t* Colours() { return colours_.data(); }

 private:
  static constexpr uint32_t kTags = 256;
  std::array<uint32_t, 65536> colours_{};
  uint32_t tag_ = 0;  // 1..255 in use; 0 marks no colour
  bool taken_ = false;
};

PixelColourer::PixelColourer(const PigmentList& pigments, uint32_t flags) : pigments_(pigments), flags_(flags) {
  if (pigments_.Empty()) return;
  Memo* memo = ThreadMemo();
  if (memo->Take()) memo_ = memo;
}

PixelColourer::~PixelColourer() {
  if (memo_) memo_->Give();
}

int32_t PixelColourer::Decode(const uint8_t* pixelBytes, int32_t count, uint32_t* colours) {
  if (count <= 0) return 0;
  if (pigments_.Empty()) {
    if (flags_ & 1u) DecodePlain<true>(pixelBytes, count, colours);
    else DecodePlain<false>(pixelBytes, count, colours);
    return count;
  }
  if (memo_) {
    const uint32_t* known = memo_->Colours();
    const uint32_t tag = memo_->TagBits();
    // One pixel; false when its colouring overflows.
    auto one = [&](int32_t i) {
      const uint32_t v = static_cast<uint32_t>(pixelBytes[2 * i]) | (static_cast<uint32_t>(pixelBytes[2 * i + 1]) << 8);
      uint32_t entry = known[v];
      if ((entry ^ tag) >> 24 != 0) {
        const std::optional<uint32_t> made = Remember(v);
        if (!made) return false;
        entry = *made;
      }
      colours[i] = entry & 0xFFFFFFu;
      return true;
    };
    int32_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // Whole groups at a time while every pixel of a group is known; a group with a pixel not
      // yet known goes one by one.
      while (i + 4 <= count) {
        i += LookUpKnown4(pixelBytes + 2 * i, count - i, known, tag, colours + i);
        if (i + 4 > count) break;
        for (const int32_t end = i + 4; i < end; ++i) {
          if (!one(i)) return i;
        }
      }
    }
    for (; i < count; ++i) {
      if (!one(i)) return i;
    }
    return count;
  }
  // Without the memo (another colourer of this thread holds it): a pixel equal to the one before
  // it takes its colour.
  uint32_t lastValue = 0x10000u;  // no 16-bit value
  uint32_t lastColour = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t v = static_cast<uint32_t>(pixelBytes[2 * i]) | (static_cast<uint32_t>(pixelBytes[2 * i + 1]) << 8);
    if (v != lastValue) {
      const Rgb rgb = DecodePixel(static_cast<uint16_t>(v), flags_);
      const std::optional<uint32_t> made = pigments_.Apply(rgb.R, rgb.G, rgb.B);
      if (!made) return i;
      lastColour = *made;
      lastValue = v;
    }
    colours[i] = lastColour;
  }
  return count;
}

__attribute__((noinline)) std::optional<uint32_t> PixelColourer::Remember(uint32_t v) {
  const Rgb rgb = DecodePixel(static_cast<uint16_t>(v), flags_);
  const std::optional<uint32_t> colour = pigments_.Apply(rgb.R, rgb.G, rgb.B);
  if (!colour) return std::nullopt;
  const uint32_t entry = memo_->TagBits() | *colour;
  memo_->Colours()[v] = entry;
  return entry;
}

PixelColourer::Memo* PixelColourer::ThreadMemo() {
  thread_local std::unique_ptr<Memo> memo = std::make_unique<Memo>();
  return memo.get();
}

int32_t DecodeColours(const uint8_t* pixelBytes, int32_t count, uint32_t flags, const PigmentList& pigments,
                      uint32_t* colours) {
  return PixelColourer(pigments, flags).Decode(pixelBytes, count, colours);
}

}  // namespace kav
