// Creature files (*.kavcreature): everything the user set for one creature — the settings of the
// 17 parts and the creature-wide settings as the global panel holds them — in a small, versioned
// JSON document (docs/creature-file.md describes it field by field). A file is written whole or
// not at all; reading refuses a damaged or foreign file, an unknown version, a wrong type or a
// value out of range with a one-line message and gives nothing. Fields it does not know are
// ignored, so that later versions can add some.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <string_view>

#include "core/catalogue.h"
#include "core/part_settings.h"

namespace kav {

inline constexpr const char* kCreatureFileFormat = "kavelstrum-creature";
inline constexpr int kCreatureFileVersion = 1;
inline constexpr const char* kCreatureFileExtension = ".kavcreature";
// No creature file comes near this; a larger file is refused before it is read.
inline constexpr std::uintmax_t kCreatureFileMaxBytes = 4u << 20;

constexpr int kCreatureParts = 17;

// The global settings panel: the three lists by position, the check box, and the three number
// boxes as their texts.
struct CreatureGlobals {
  int32_t Age = 4;
  int32_t Face = 0;
  int32_t Hair = 0;
  bool EyesClosed = false;
  std::string Pregnancy = "0";
  std::string GlobalXOffset = "0";
  std::string GlobalYOffset = "0";
  bool operator==(const CreatureGlobals&) const = default;
};

struct Creature {
  // The records of catalogue entries 0..16, in catalogue order.
  std::array<PartSettings, kCreatureParts> Parts{};
  CreatureGlobals Globals;
  bool operator==(const Creature&) const = default;
};

// The JSON text of a creature; parts are named by the catalogue.
std::string CreatureToJson(const Creature& creature, const BodyPartTable& bodyParts);

struct CreatureReadResult {
  std::optional<Creature> creature;
  std::string error;  // one line; empty when the creature was read
};

CreatureReadResult CreatureFromJson(std::string_view text, const BodyPartTable& bodyParts);

// Writes atomically; false with a one-line reason in `error` (and the system's, in `reason`, when
// asked) when that failed.
bool WriteCreatureFile(const std::filesystem::path& file, const Creature& creature, const BodyPartTable& bodyParts,
                       std::string& error, std::error_code* reason = nullptr);
CreatureReadResult ReadCreatureFile(const std::filesystem::path& file, const BodyPartTable& bodyParts);

}  // namespace kav
