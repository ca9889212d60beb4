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

int32_t FrameOffset(const BodyPartInfo& part, const GlobalSettings& global) {
  if (part.FaceFrames) return (global.EyesClosed ? 16 : 0) + 32 * global.Face;
  if (part.HairFrames) return 16 * global.Hair;
  if (part.Parent == -1) {
    double frames = RoundHalfEven(16.0 * global.Pregnancy);
    return static_cast<int32_t>(std::clamp(frames, 0.0, 48.0));
  }
  return 0;
}

}  // namespace kav
