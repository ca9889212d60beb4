// What the user sets for one body part (pose, offsets, breed, visibility and an ordered list
// of up to 32 pigment effects), the pigment effect vocabulary, the creature-wide settings,
// and the rules derived from them: the list's signature and a part's frame offset.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/catalogue.h"

namespace kav {

constexpr int kPigmentSlots = 32;
constexpr int kPigmentParams = 12;

enum EffectCodes : int32_t {
  kEffectNone = 0,
  kEffectRotation = 100,
  kEffectSwap = 101,
  kEffectTint = 200,
  kEffectRange = 201,
  kEffectInvert = 202,
  kEffectMask = 203,
  kEffectMaskExclude = 204,
  // The game's own tint of a creature by its genome: P1..P5 are red, green, blue, rotation and
  // swap as the pigment and pigment bleed genes give them (render/pigments.h).
  kEffectGenomeTint = 300,
};

struct EffectInfo {
  std::string_view Name;
  int32_t Code;
};

// The effects in the order the pigment editor lists them.
inline constexpr std::array<EffectInfo, 8> EffectTable = {{
    {"Tint", kEffectTint},
    {"Rotation", kEffectRotation},
    {"Swap", kEffectSwap},
    {"Range", kEffectRange},
    {"Invert", kEffectInvert},
    {"Mask", kEffectMask},
    {"Mask (Exclude)", kEffectMaskExclude},
    {"Genome tint", kEffectGenomeTint},
}};

// Name of an effect code; empty for a code that is no effect.
std::string_view EffectName(int32_t code);

struct PigmentSlot {
  int32_t Effect = kEffectNone;             // 0: empty slot, which also ends the list
  std::array<int32_t, kPigmentParams> Param{};  // Param[0] is Param1 ... Param[11] is Param12
  std::string Signature;                    // slot 0 only: the signature of the whole list
  bool operator==(const PigmentSlot&) const = default;
};

using PigmentList = std::array<PigmentSlot, kPigmentSlots>;

struct PartSettings {
  int32_t Pose = 0;
  int32_t XOffset = 0;
  int32_t YOffset = 0;
  int32_t SpeciesGender = 0;
  std::string Breed = "A";
  bool Visible = true;
  PigmentList Pigments{};
  bool operator==(const PartSettings&) const = default;
};

using PartSettingsTableType = std::array<PartSettings, kCatalogueSize>;

// One entry of a pigment list as the list shows it: the effect code and the twelve
// parameter texts (empty texts where a one-amount effect leaves them blank).
struct PigmentEntryTexts {
  std::string Code;
  std::array<std::string, kPigmentParams> Params;
};

// "$" then, per entry, code "|" and each parameter text followed by "|", then "$".
// An empty list gives "$".
std::string BuildSignature(std::span<const PigmentEntryTexts> entries);

// The signature of the slots as the list shows them after being filled from the record
// (every parameter as a decimal number).
std::string SignatureOfSlots(const PigmentList& pigments);

// Whether a signature can belong to the slots: "$" then, for each effect in order, its code and
// twelve parameter texts that read as the slot's numbers (an empty text reads as 0). An empty
// signature belongs to an empty list only (a list reset to the defaults).
bool SignatureMatchesSlots(std::string_view signature, const PigmentList& pigments);

// Number of effects in the list: slots up to the first empty one, at most 32.
int PigmentCount(const PigmentList& pigments);

// The creature-wide settings, as the global settings panel holds them.
struct GlobalSettings {
  int32_t Age = 4;        // 0 Baby .. 6 Senile
  int32_t Face = 0;       // 0 Normal .. 5 Tired
  int32_t Hair = 0;       // 0 Clean, 1 Dirty, 2 Very dirty
  bool EyesClosed = false;
  double Pregnancy = 0;
  double GlobalXOffset = 0;
  double GlobalYOffset = 0;
};

inline constexpr std::array<std::string_view, 7> AgeNames = {"Baby",  "Child", "Adolescent", "Youth",
                                                             "Adult", "Old",   "Senile"};
inline constexpr std::array<std::string_view, 6> FaceNames = {"Normal", "Happy",  "Sad",
                                                              "Angry",  "Scared", "Tired"};
inline constexpr std::array<std::string_view, 3> HairNames = {"Clean", "Dirty", "Very dirty"};

// A creature as one picture draws it: every part's settings and the creature-wide ones (a step of
// an animation).
struct PosedCreature {
  PartSettingsTableType Parts{};
  GlobalSettings Globals;
};

// The number added to a part's Pose to find its image in the sprite file: face and eyes for
// the Head, hair for the Hair, pregnancy (16 per stage, 0..48) for the root part.
int32_t FrameOffset(const BodyPartInfo& part, const GlobalSettings& global);

}  // namespace kav
