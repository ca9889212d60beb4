// The body-part catalogue: the 17 parts of a creature with the game's part numbers, the
// parent each hangs on, mirror parts, joints and special frame rules; the species tables
// indexed by the species-and-gender digit; and the default drawing order per view.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kav {

constexpr int kCatalogueSize = 65;   // room in the table; entries 17..64 are unused
constexpr int kPartCount = 17;       // the parts a creature has
constexpr int kZOrderViews = 65;     // views 0..64
constexpr int kZOrderSlots = 33;     // slots 0..32
constexpr int kSpeciesDigits = 10;   // digits 0..9; 8 and 9 are unused

struct BodyPartInfo {
  int32_t FilePart = -1;   // the game's part number 0..16 (letters a..q); -1 ends the table
  int32_t Parent = 0;      // catalogue index of the part this one hangs on; -1 for the Body
  int32_t BodyJoint = 0;   // index of the joint's x in the Body's attachment line; -1 for the Body
  std::string Name;
  bool FaceFrames = false;  // frame chosen by the eyes-closed and face settings (Head)
  bool HairFrames = false;  // frame chosen by the hair setting (Hair)
  int32_t Symmetric = -1;   // catalogue index of the mirror part, -1 when none
  int32_t HeadJoint = 0;    // 2, 4 or 6 for the parts hanging on the Head, else 0
};

using BodyPartTable = std::array<BodyPartInfo, kCatalogueSize>;
// ZOrderTable[view][slot]: a catalogue index, or -1 for an empty slot.
using ZOrderTableType = std::array<std::array<int32_t, kZOrderSlots>, kZOrderViews>;
using SpeciesNameTable = std::array<std::string, kSpeciesDigits>;
using IsMaleTable = std::array<bool, kSpeciesDigits>;

// Fills the catalogue, the species tables and the default drawing order.
void InitCatalogue(BodyPartTable& bodyParts, SpeciesNameTable& speciesNames, IsMaleTable& isMale,
                   ZOrderTableType& zOrder);

// The default drawing order: every slot empty, then views 0..15 hold the 14 parts of the
// body and limbs (no ears, no hair).
void SetDefaultZOrder(ZOrderTableType& zOrder);

// Number of used entries: the index of the first entry whose FilePart is -1.
int CataloguePartCount(const BodyPartTable& bodyParts);

// The used entries whose Parent is `part`, in index order.
std::vector<int> SubParts(const BodyPartTable& bodyParts, int part);

// `part` and everything below it, depth first, the part itself first.
std::vector<int> PartAndDescendants(const BodyPartTable& bodyParts, int part);

// Catalogue index of the used entry with this name, or -1.
int FindPartByName(const BodyPartTable& bodyParts, const std::string& name);

}  // namespace kav
