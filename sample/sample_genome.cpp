#include "sample_genome.h"

#include <cstdint>
#include <initializer_list>

namespace sample {

namespace {

// Header flags and the creature gene subtypes used here.
constexpr int kMaleOnly = 8, kFemaleOnly = 16;
constexpr int kGenus = 1, kAppearance = 2, kPose = 3, kGait = 4, kPigment = 6, kBleed = 7;
constexpr int kRed = 0, kGreen = 1, kBlue = 2;

// A pose string from its parts: the direction '?' (toward the facing chosen), then the head, body,
// left leg (thigh, shin, foot), right leg, left arm (humerus, radius), right arm and tail (root,
// tip), and the unused last character.
std::string Stance(const std::string& head, const std::string& body, const std::string& leftLeg,
                   const std::string& rightLeg, const std::string& leftArm, const std::string& rightArm,
                   const std::string& tail) {
  return "?" + head + body + leftLeg + rightLeg + leftArm + rightArm + tail + "X";
}

class GenomeWriter {
 public:
  GenomeWriter() : bytes_("dna3") {}

  // One gene: the marker, the header (type, subtype, id, generation, switch-on stage, flags,
  // mutability, variant 0) and the payload.
  GenomeWriter& Gene(int type, int subtype, int stage, int flags, const std::string& payload) {
    bytes_ += "gene";
    for (int value : {type, subtype, ++id_, 1, stage, flags, 128, 0}) bytes_ += static_cast<char>(value);
    bytes_ += payload;
    return *this;
  }
  GenomeWriter& Creature(int subtype, int stage, int flags, std::initializer_list<int> payload) {
    std::string bytes;
    for (int value : payload) bytes += static_cast<char>(value);
    return Gene(2, subtype, stage, flags, bytes);
  }
  // The genus gene: the genus and the parents' names, 32 bytes each.
  GenomeWriter& Genus(int genus, const std::string& mother, const std::string& father) {
    std::string payload(1, static_cast<char>(genus));
    payload += mother + std::string(32 - mother.size(), '\0');
    payload += father + std::string(32 - father.size(), '\0');
    return Gene(2, kGenus, 0, 1, payload);
  }
  // Every region (head, body, legs, arms, tail, hair) of one breed.
  GenomeWriter& Breed(int variant) {
    for (int region = 0; region < 6; ++region) Creature(kAppearance, 0, 1, {region, variant, 0});
    return *this;
  }
  // Genes of other kinds a genome carries: a half-lives gene and an organ.
  GenomeWriter& Chemistry() {
    Gene(1, 3, 0, 1, std::string(256, '\x40'));
    return Gene(3, 0, 0, 1, std::string("\x80\x20\x40\x10\x05", 5));
  }
  // A pose gene: the pose number and its 16 characters.
  GenomeWriter& Pose(int number, const std::string& poseString) {
    return Gene(2, kPose, 0, 1, std::string(1, static_cast<char>(number)) + poseString);
  }
  // A gait gene: the gait number and its 8 pose numbers (0 ends the cycle).
  GenomeWriter& Gait(int number, std::initializer_list<int> poses) {
    std::string payload(1, static_cast<char>(number));
    for (int pose : poses) payload += static_cast<char>(pose);
    payload.resize(9, '\0');
    return Gene(2, kGait, 0, 1, payload);
  }
  // The sample's stance and its walk, in the style of the game's genomes: pose 0 stands, poses
  // 13..16 walk (the front leg down, the legs passing under the body, the other leg in front,
  // passing again; the arms swing against the legs), gait 0 walks them in turn and gait 1 shows
  // each for two steps.
  GenomeWriter& Walk() {
    Pose(0, Stance("1", "1", "111", "111", "22", "22", "11"));
    Pose(13, Stance("1", "1", "011", "331", "33", "21", "11"));
    Pose(14, Stance("1", "1", "211", "131", "22", "22", "12"));
    Pose(15, Stance("1", "1", "331", "011", "21", "33", "11"));
    Pose(16, Stance("1", "1", "131", "211", "22", "22", "12"));
    Gait(0, {13, 14, 15, 16});
    return Gait(1, {13, 13, 14, 14, 15, 15, 16, 16});
  }
  std::string End() { return bytes_ + "gend"; }

 private:
  std::string bytes_;
  int id_ = 0;
};

}  // namespace

std::vector<GenomeFile> SampleGenomes() {
  // Meadow norn (breed a): a yellowish baby, a greener adolescent, a blue-green adult that leans
  // towards red in a female; the adult's colours rotated a little.
  GenomeWriter meadow;
  meadow.Genus(0, "Clover", "Fern").Breed(0).Chemistry().Walk();
  meadow.Creature(kPigment, 0, 1, {kRed, 170}).Creature(kPigment, 0, 1, {kGreen, 160})
      .Creature(kPigment, 0, 1, {kBlue, 90});
  meadow.Creature(kPigment, 2, 1, {kGreen, 190}).Creature(kPigment, 2, 1, {kBlue, 110});
  meadow.Creature(kPigment, 4, 1, {kRed, 100}).Creature(kPigment, 4, 1, {kBlue, 170})
      .Creature(kPigment, 4, kFemaleOnly, {kRed, 180}).Creature(kBleed, 4, 1, {100, 128});

  // Ember norn (breed b; its tail follows the head, as a genome without a tail gene has it): a
  // pale baby, a swapped adolescent, a deep red adult that a male wears browner.
  GenomeWriter ember;
  ember.Genus(0, "Cinder", "Flint");
  for (int region : {0, 1, 2, 3, 5}) ember.Creature(kAppearance, 0, 1, {region, 1, 0});
  ember.Chemistry().Walk();
  ember.Creature(kPigment, 0, 1, {kRed, 150}).Creature(kPigment, 0, 1, {kGreen, 150})
      .Creature(kPigment, 0, 1, {kBlue, 150});
  ember.Creature(kBleed, 2, 1, {128, 190});
  ember.Creature(kPigment, 4, 1, {kRed, 200}).Creature(kPigment, 4, 1, {kGreen, 110})
      .Creature(kPigment, 4, kMaleOnly, {kGreen, 150}).Creature(kBleed, 4, kMaleOnly, {150, 128});

  return {{"norn.meadow.gen", meadow.End()}, {"norn.ember.gen", ember.End()}};
}

}  // namespace sample
