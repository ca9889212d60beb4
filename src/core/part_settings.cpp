/*
 * Writes a pigment list as signature text, checks such text against a list, and computes a part's
 * frame offset. PigmentCount bounds both signature directions, so slots after the first empty one
 * affect neither. Writing uses plain integers for parameters, while checking also accepts blanks
 * and decimals that round to the slot's integer.
 */
#include "core/part_settings.h"

#include <algorithm>

#include "core/numbers.h"

namespace kav {

std::string_view EffectName(int32_t code) {
  for (const EffectInfo& effect : EffectTable) {
    if (effect.Code == code) return effect.Name;
  }
  return {};
}

std::string BuildSignature(std::span<const PigmentEntryTexts> entries) {
  std::string signature = "$";
  for (const PigmentEntryTexts& entry : entries) {
    signature += entry.Code;
    signature += '|';
    for (const std::string& param : entry.Params) {
      signature += param;
      signature += '|';
    }
    signature += '$';
  }
  return signature;
}

int PigmentCount(const PigmentList& pigments) {
  int n = 0;
  while (n < kPigmentSlots && pigments[n].Effect != kEffectNone) ++n;
  return n;
}

std::string SignatureOfSlots(const PigmentList& pigments) {
  std::array<PigmentEntryTexts, kPigmentSlots> entries;
  int count = PigmentCount(pigments);
  for (int i = 0; i < count; ++i) {
    entries[i].Code = std::to_string(pigments[i].Effect);
    for (int k = 0; k < kPigmentParams; ++k) entries[i].Params[k] = std::to_string(pigments[i].Param[k]);
  }
  return BuildSignature(std::span<const PigmentEntryTexts>(entries.data(), count));
}

namespace {

// A parameter text as the list writes it: empty, or a decimal number with an optional minus sign
// and fraction, reading as `value` once rounded.
bool ParamTextMatches(std::string_view text, int32_t value) {
  if (text.empty()) return value == 0;
  // LeadingInt32 stops at the first stray character, so without this check "12px" would match 12.
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
  }
  // Halves go to the even neighbour: "2.5" matches 2 and "3.5" matches 4.
  return LeadingInt32(text) == value;
}

}  // namespace

bool SignatureMatchesSlots(std::string_view signature, const PigmentList& pigments) {
  const int count = PigmentCount(pigments);
  if (signature.empty()) return count == 0;
  if (signature.front() != '$') return false;
  signature.remove_prefix(1);
  for (int i = 0; i < count; ++i) {
    const size_t end = signature.find('$');
    if (end == std::string_view::npos) return false;
    std::string_view entry = signature.substr(0, end);
    // The "$" that closes one entry also opens the next, so each pass starts right at a code.
    signature.remove_prefix(end + 1);
    // code "|" then twelve parameters, each followed by "|".
    for (int field = 0; field <= kPigmentParams; ++field) {
      const size_t bar = entry.find('|');
      if (bar == std::string_view::npos) return false;
      const std::string_view text = entry.substr(0, bar);
      entry.remove_prefix(bar + 1);
      // The code must match as text, so "0200" fails for 200; parameters are compared by value.
      if (field == 0 ? text != std::to_string(pigments[i].Effect)
                     : !ParamTextMatches(text, pigments[i].Param[field - 1])) {
        return false;
      }
    }
    // Text left after the thirteenth bar means too many fields.
    if (!entry.empty()) return false;
  }
  // Leftover text here means more entries than the list has effects.
  return signature.empty();
}

int32_t FrameOffset(const BodyPartInfo& part, const GlobalSettings& global) {
  // Eyes closed with Face 2 gives 16 + 64 = 80.
  if (part.FaceFrames) return (global.EyesClosed ? 16 : 0) + 32 * global.Face;
  if (part.HairFrames) return 16 * global.Hair;
  if (part.Parent == -1) {
    double frames = RoundHalfEven(16.0 * global.Pregnancy);
    // Clamping precedes the cast so that large values fit; 1.3 gives 20.8, hence 21.
    return static_cast<int32_t>(std::clamp(frames, 0.0, 48.0));
  }
  return 0;
}

}  // namespace kav
