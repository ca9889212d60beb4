/*
 * Copies fixed part and species rows into the caller's tables and answers questions about the tree
 * of parts. The tree is held as parent indices alone, so children are found by scanning the used
 * entries, and descendants by repeating that scan from each child. InitCatalogue must run before
 * the lookups: in a default table FilePart is -1 everywhere and the part count is 0.
 */
#include "core/catalogue.h"

namespace kav {

namespace {

// A row's position is its catalogue index, which parent and symmetric refer to; filePart is a
// separate numbering: the Head is row 1 but file part 0.
struct PartRow {
  const char* name;
  int32_t filePart, parent, bodyJoint, headJoint, symmetric;
  bool faceFrames, hairFrames;
};

// Body first; the six parts on the Body name the x index of their joint in the Body's line;
// the ears and the hair name their joint among the Head's joints.
constexpr PartRow kParts[kPartCount] = {
    {"Body", 1, -1, -1, 0, -1, false, false},
    {"Head", 0, 0, 0, 0, -1, true, false},
    {"Left thigh", 2, 0, 2, 0, 3, false, false},
    {"Right thigh", 5, 0, 4, 0, 2, false, false},
    {"Left humerus", 8, 0, 6, 0, 5, false, false},
    {"Right humerus", 10, 0, 8, 0, 4, false, false},
    {"Tail root", 12, 0, 10, 0, -1, false, false},
    {"Left shin", 3, 2, 0, 0, 8, false, false},
    {"Right shin", 6, 3, 0, 0, 7, false, false},
    {"Left radius", 9, 4, 0, 0, 10, false, false},
    {"Right radius", 11, 5, 0, 0, 9, false, false},
    {"Left foot", 4, 7, 0, 0, 12, false, false},
    {"Right foot", 7, 8, 0, 0, 11, false, false},
    {"Tail tip", 13, 6, 0, 0, -1, false, false},
    {"Left ear", 14, 1, 0, 2, 15, false, false},
    {"Right ear", 15, 1, 0, 4, 14, false, false},
    {"Hair", 16, 1, 0, 6, -1, false, true},
};

// Back to front: far limbs, body, head, near limbs, feet, tail tip.
constexpr int32_t kDefaultOrder[] = {6, 2, 4, 9, 0, 1, 5, 3, 7, 8, 10, 11, 12, 13};

constexpr const char* kSpecies[8] = {"Norn", "Grendel", "Ettin", "Geat",
                                     "Norn", "Grendel", "Ettin", "Geat"};

}  // namespace

void SetDefaultZOrder(ZOrderTableType& zOrder) {
  for (auto& view : zOrder) view.fill(-1);
  // The order has 14 entries, so slots 14..32 of these views stay -1, as do views 16..64 entirely.
  for (int view = 0; view < 16; ++view) {
    for (size_t slot = 0; slot < std::size(kDefaultOrder); ++slot) zOrder[view][slot] = kDefaultOrder[slot];
  }
}

void InitCatalogue(BodyPartTable& bodyParts, SpeciesNameTable& speciesNames, IsMaleTable& isMale,
                   ZOrderTableType& zOrder) {
  bodyParts.fill(BodyPartInfo{});
  for (int i = 0; i < kPartCount; ++i) {
    const PartRow& row = kParts[i];
    BodyPartInfo& part = bodyParts[i];
    part.Name = row.name;
    part.FilePart = row.filePart;
    part.Parent = row.parent;
    part.BodyJoint = row.bodyJoint;
    part.HeadJoint = row.headJoint;
    part.Symmetric = row.symmetric;
    part.FaceFrames = row.faceFrames;
    part.HairFrames = row.hairFrames;
  }
  SetDefaultZOrder(zOrder);
  speciesNames.fill(std::string());
  isMale.fill(false);
  for (int d = 0; d < 8; ++d) {
    speciesNames[d] = kSpecies[d];
    // Digits 0..3 are male and 4..7 female, so 5 is a female Grendel; 8 and 9 keep an empty name
    // and false.
    isMale[d] = d < 4;
  }
}

int CataloguePartCount(const BodyPartTable& bodyParts) {
  int n = 0;
  while (n < kCatalogueSize && bodyParts[n].FilePart != -1) ++n;
  return n;
}

std::vector<int> SubParts(const BodyPartTable& bodyParts, int part) {
  std::vector<int> result;
  int count = CataloguePartCount(bodyParts);
  for (int i = 0; i < count; ++i) {
    // Skipping the part itself keeps an entry that names itself as parent from sending
    // PartAndDescendants into endless recursion.
    if (bodyParts[i].Parent == part && i != part) result.push_back(i);
  }
  return result;
}

// For the left thigh, 2, the result is 2, 7, 11: thigh, shin, foot. Longer circles of parents are
// not caught, so the table must not hold any.
std::vector<int> PartAndDescendants(const BodyPartTable& bodyParts, int part) {
  std::vector<int> result{part};
  for (int child : SubParts(bodyParts, part)) {
    std::vector<int> below = PartAndDescendants(bodyParts, child);
    result.insert(result.end(), below.begin(), below.end());
  }
  return result;
}

// The match is exact, including case, and the lowest index wins among equal names.
int FindPartByName(const BodyPartTable& bodyParts, const std::string& name) {
  int count = CataloguePartCount(bodyParts);
  for (int i = 0; i < count; ++i) {
    if (bodyParts[i].Name == name) return i;
  }
  return -1;
}

}  // namespace kav
