#include "support/genome_builder.h"

#include <fstream>

namespace kavtest {

namespace {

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

std::filesystem::path GenomeBuilder::Write(const std::filesystem::path& file) const {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes_;
  return file;
}

}  // namespace kavtest
