// Genome files of the game (*.gen, version 3): the genes a creature is made from, read the way the
// game itself reads them. The game finds genes by scanning for the marker "gene" and ends the
// genome at the marker "gend" (or at the end of the file); between two markers anything may
// stand, and a gene of a kind it does not know is passed over like any other bytes. So this reader
// never stops at odd bytes: it gives every gene the game sees, with the header values wrapped into
// the ranges the game wraps them into. Only a file that is no genome at all (another magic, empty,
// larger than 4 MiB, unreadable) is refused, with a one-line message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

inline constexpr std::string_view kGenomeMagic = "dna3";
inline constexpr std::string_view kGeneMarker = "gene";
inline constexpr std::string_view kGenomeEndMarker = "gend";
inline constexpr size_t kGeneHeaderBytes = 8;
// No genome comes near this; a larger file is refused before it is read.
inline constexpr std::uintmax_t kGenomeFileMaxBytes = 4u << 20;

// Gene types, and the subtypes of the creature genes (type 2) that make the look.
inline constexpr int kGeneTypeCreature = 2;
inline constexpr int kGeneGenus = 1;
inline constexpr int kGeneAppearance = 2;
inline constexpr int kGenePigment = 6;
inline constexpr int kGenePigmentBleed = 7;

// Header flags.
inline constexpr uint8_t kGeneMaleOnly = 8;
inline constexpr uint8_t kGeneFemaleOnly = 16;
inline constexpr uint8_t kGeneDormant = 32;

// One gene as the game sees it: where it stands and its header. Its payload is not copied; the
// genome it belongs to gives it (Genome::Payload).
struct Gene {
  uint32_t Offset = 0;  // where its "gene" marker starts in the genome's bytes (at most 4 MiB)
  // The header as the game compares it: type wrapped to 0..3, a creature gene's subtype to 0..8
  // (other subtypes as stored), the variant to 0..8; the rest as stored.
  uint8_t Type = 0;
  uint8_t Subtype = 0;
  uint8_t Id = 0;
  uint8_t Generation = 0;
  uint8_t SwitchOnStage = 0;
  uint8_t Flags = 0;
  uint8_t Mutability = 0;
  uint8_t Variant = 0;
  // The payload bytes of a gene of a known kind: as many as that kind has, fewer when the file
  // ends first. 0 for a kind of no known size.
  uint16_t PayloadSize = 0;
  // The payload holds every byte of its kind (false for a gene cut short by the end of the file,
  // and for a kind of no known size).
  bool Complete = false;
  // Where the payload starts: right after the marker and the header.
  size_t PayloadOffset() const { return size_t{Offset} + kGeneMarker.size() + kGeneHeaderBytes; }
  bool operator==(const Gene&) const = default;
};

// A genome: the file's bytes, read once, and its genes, which point into them. A payload overlaps
// the genes after it as often as not (the game finds the next gene right after a header), so the
// bytes are kept once and not copied gene by gene.
struct Genome {
  std::string Bytes;
  std::vector<Gene> Genes;  // in file order
  // The payload bytes of one of this genome's genes (empty for a gene of no known size).
  std::string_view Payload(const Gene& gene) const;
  // What the genome holds in memory, itself and its two buffers, in bytes.
  size_t BytesHeld() const;
  bool operator==(const Genome&) const = default;
};

// The payload size of a gene of this (wrapped) type and subtype; nothing for a kind of no known
// size.
std::optional<size_t> GenePayloadSize(int type, int subtype);

// A payload byte read into the range low..high the way the game reads it: a value outside
// becomes value mod (high - low + 1) + low.
int WrapCodon(uint8_t value, int low, int high);

struct GenomeReadResult {
  std::optional<Genome> genome;
  std::string error;  // one line; empty when the genome was read
};

// The genes of a genome file's bytes (which the genome keeps a copy of).
GenomeReadResult GenomeFromBytes(std::string_view bytes);
// Reads a genome file (its name found without regard to case).
GenomeReadResult ReadGenomeFile(const std::filesystem::path& file);

}  // namespace kav
