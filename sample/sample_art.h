// The sample creature's drawings: every image of every body part's sprite file, drawn with
// QPainter, and the joint points of each pose. The parts are drawn around their joints, so that a
// part hung on its parent's joint by the game's rule joins it: a limb is a tapered segment from
// the joint it hangs on (point 0) to the joint its child hangs on (point 1), the body and the
// head carry their children's joints inside their outlines.
//
// Image layout of a sprite file, as the game has it: 16 poses, four per direction (images 0-3
// facing right, 4-7 facing left, 8-11 facing the viewer, 12-15 facing away); the head repeats the
// 16 poses with eyes open and closed for each of the six expressions (image 32e + 16c + pose),
// the body for four pregnancy stages (16s + pose) and the hair for three states (16h + pose).
#pragma once

#include <QImage>
#include <QPoint>

#include <string>
#include <vector>

namespace sample {

inline constexpr int kPosesPerFile = 16;
inline constexpr int kFacePoses = 4;  // poses per direction

// The game's part numbers (letters a..q of the file names).
enum FilePart : int {
  kHead = 0, kBody, kLeftThigh, kLeftShin, kLeftFoot, kRightThigh, kRightShin, kRightFoot,
  kLeftHumerus, kLeftRadius, kRightHumerus, kRightRadius, kTailRoot, kTailTip, kLeftEar, kRightEar, kHair,
  kFileParts
};

// One breed, sex and age of the sample creature.
struct Creature {
  int breed = 0;  // 0 is breed letter a, 1 is b
  int digit = 0;  // species and sex: 0 male norn, 4 female norn
  int age = 4;    // 0 baby, 2 adolescent, 4 adult
};

// The breeds, sexes and ages the sample holds.
inline constexpr int kSampleBreeds[] = {0, 1};
inline constexpr int kSampleDigits[] = {0, 4};
inline constexpr int kSampleAges[] = {0, 2, 4};

// A sprite file's flag word: breed a is written in 5-6-5 (3), breed b in 5-5-5 (2).
uint32_t SpriteFlags(int breed);

// Frames per pose in a part's file: 12 for the head (six expressions, eyes open and closed),
// 4 for the body (pregnancy stages), 3 for the hair (clean, dirty, very dirty), 1 for the rest.
int FramesPerPose(int filePart);

// Every image of one part's sprite file, in file order, and for each pose 0..15 the joint
// points in image coordinates (the same for every frame of the pose).
struct PartSprite {
  std::vector<QImage> images;               // ARGB32 premultiplied; alpha below 128 is transparent
  std::vector<std::vector<QPoint>> points;  // [pose][point]
};

PartSprite DrawPart(const Creature& creature, int filePart);

}  // namespace sample
