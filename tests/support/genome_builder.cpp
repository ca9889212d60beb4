/*
 * Assembles a genome as one growing byte string: the constructor puts the magic in front, and the
 * gene methods pack their payloads and hand them to Gene, which adds the marker and header. Each
 * call returns the same builder so that calls chain. Nothing closes the genome by itself: End has
 * to be called for the end marker, and Write stores whatever has been gathered so far.
 */
#include "support/genome_builder.h"

#include <fstream>

namespace kavtest {

namespace {

// Keeps the low eight bits, so 256 becomes 0 and -1 becomes 0xFF instead of failing.
char Byte(int value) { return static_cast<char>(static_cast<uint8_t>(value)); }

}  // namespace

GenomeBuilder::GenomeBuilder() : bytes_("dna3") {}

GenomeBuilder& GenomeBuilder::Gene(int type, int subtype, const std::string& payload, GeneOptions options) {
  bytes_ += "gene";
  // type, subtype, id, generation, switch-on stage, flags, mutability, variant
  for (int value : {type, subtype, 7, 1, options.stage, options.flags, 128, options.variant}) bytes_ += Byte(value);
  bytes_ += payload;
  return *this;
}

GenomeBuilder& GenomeBuilder::Genus(int genus, GeneOptions options) {
  std::string payload(1, Byte(genus));
  // Six letters and 26 zero bytes fill a 32-byte name field, which makes the payload 1 + 32 + 32 =
  // 65 bytes.
  payload += std::string("Mother").append(26, '\0');
  payload += std::string("Father").append(26, '\0');
  return Gene(2, 1, payload, options);
}

GenomeBuilder& GenomeBuilder::Appearance(int region, int variant, int genus, GeneOptions options) {
  return Gene(2, 2, {Byte(region), Byte(variant), Byte(genus)}, options);
}

GenomeBuilder& GenomeBuilder::Pigment(int channel, int amount, GeneOptions options) {
  return Gene(2, 6, {Byte(channel), Byte(amount)}, options);
}

GenomeBuilder& GenomeBuilder::Bleed(int rotation, int swap, GeneOptions options) {
  return Gene(2, 7, {Byte(rotation), Byte(swap)}, options);
}

GenomeBuilder& GenomeBuilder::Raw(const std::string& bytes) {
  bytes_ += bytes;
  return *this;
}

GenomeBuilder& GenomeBuilder::End() { return Raw("gend"); }

GenomeBuilder& GenomeBuilder::OverlappingGenes(size_t count) {
  // type, subtype: in a turn of twelve genus twice and appearance three times
  static constexpr int kKinds[][2] = {{2, 1}, {2, 2}, {1, 3}, {2, 2}, {2, 6}, {0, 0}, {2, 1}, {2, 2}, {2, 7}, {0, 2},
                                      {2, 3}, {3, 0}};
  static constexpr int kFlags[] = {0, 8, 16, 0, 8, 16, 32};
  constexpr size_t kinds = sizeof kKinds / sizeof kKinds[0], flags = sizeof kFlags / sizeof kFlags[0];
  bytes_.reserve(bytes_.size() + count * 12 + 4);
  for (size_t i = 0; i < count; ++i) {
    const int* kind = kKinds[i % kinds];
    // Six genes in seven at birth, the seventh at the stages 0..6 in turn (7 and 12 share no
    // factor, so each kind comes at each stage).
    const int stage = i % 7 == 0 ? static_cast<int>((i / 7) % 7) : 0;
    // The flags move on once per full turn of twelve kinds: genes 0 to 11 get 0, genes 12 to 23
    // get 8, and genes 72 to 83 get 32.
    Gene(kind[0], kind[1], "", {.stage = stage, .flags = kFlags[(i / kinds) % flags]});
  }
  return *this;
}

GenomeBuilder LargestOverlappingGenome() {
  constexpr size_t kBytes = size_t{4} << 20;
  GenomeBuilder genome;
  // 4,194,304 bytes less magic and end marker leave 4,194,296, which holds 349,524 whole genes;
  // the genome then ends 8 bytes below 4 MiB.
  genome.OverlappingGenes((kBytes - 4 - 4) / 12).End();
  return genome;
}

std::filesystem::path GenomeBuilder::Write(const std::filesystem::path& file) const {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes_;
  return file;
}

GenomeBuilder& GenomeBuilder::Pose(int number, const std::string& poseString, GeneOptions options) {
  std::string payload(1, static_cast<char>(number));
  std::string text = poseString.substr(0, 16);
  text.resize(16, 'X');
  return Gene(2, 3, payload + text, options);
}

GenomeBuilder& GenomeBuilder::Gait(int number, const std::vector<int>& poses, GeneOptions options) {
  std::string payload(1, static_cast<char>(number));
  // The payload is 9 bytes whatever the list's length: poses {3, 5} give the number, 3, 5 and six
  // zeros, and a ninth pose is dropped.
  for (size_t i = 0; i < 8; ++i) payload += static_cast<char>(i < poses.size() ? poses[i] : 0);
  return Gene(2, 4, payload, options);
}

}  // namespace kavtest
