#include "datafiles/genome_file.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/file_lookup.h"
#include "core/platform_files.h"
#include "core/path_text.h"

namespace kav {

namespace {

// Payload sizes by type (0 brain, 1 biochemistry, 2 creature, 3 organ) and subtype.
constexpr std::array<size_t, 3> kBrainSizes = {121, 5, 128};
constexpr std::array<size_t, 6> kBiochemistrySizes = {8, 8, 9, 256, 2, 15};
constexpr std::array<size_t, 9> kCreatureSizes = {13, 65, 3, 17, 9, 9, 2, 2, 11};
constexpr std::array<size_t, 1> kOrganSizes = {5};

template <size_t N>
std::optional<size_t> SizeIn(const std::array<size_t, N>& sizes, int subtype) {
  if (subtype < 0 || subtype >= static_cast<int>(N)) return std::nullopt;
  return sizes[static_cast<size_t>(subtype)];
}

// The next marker at or after `from`: the position of "gene" or "gend", whichever comes first;
// npos when there is none.
size_t NextMarker(std::string_view bytes, size_t from) {
  while (true) {
    const size_t at = bytes.find("gen", from);
    if (at == std::string_view::npos || at + 3 >= bytes.size()) return std::string_view::npos;
    if (bytes[at + 3] == 'e' || bytes[at + 3] == 'd') return at;
    from = at + 1;
  }
}

std::string TooLarge() { return "Not a genome: the file is larger than 4 MiB"; }

}  // namespace

std::optional<size_t> GenePayloadSize(int type, int subtype) {
  switch (type) {
    case 0: return SizeIn(kBrainSizes, subtype);
    case 1: return SizeIn(kBiochemistrySizes, subtype);
    case 2: return SizeIn(kCreatureSizes, subtype);
    case 3: return SizeIn(kOrganSizes, subtype);
    default: return std::nullopt;
  }
}

int WrapCodon(uint8_t value, int low, int high) {
  if (value >= low && value <= high) return value;
  return value % (high - low + 1) + low;
}

std::string_view Genome::Payload(const Gene& gene) const {
  const size_t at = gene.PayloadOffset();
  if (at > Bytes.size()) return {};
  return std::string_view(Bytes).substr(at, gene.PayloadSize);
}

size_t Genome::BytesHeld() const { return sizeof(Genome) + Bytes.capacity() + Genes.capacity() * sizeof(Gene); }

namespace {

// Why these bytes are no genome; empty when they may be one.
std::string Refusal(std::string_view bytes) {
  if (bytes.empty()) return "Not a genome: the file is empty";
  if (bytes.size() > kGenomeFileMaxBytes) return TooLarge();
  if (!bytes.starts_with(kGenomeMagic)) return "Not a genome: the file does not start with \"dna3\"";
  return {};
}

// The genes of bytes that Refusal let through; the genome keeps the bytes.
Genome GenesOf(std::string bytes) {
  Genome genome;
  genome.Bytes = std::move(bytes);
  const std::string_view view = genome.Bytes;
  for (size_t at = NextMarker(view, kGenomeMagic.size()); at != std::string_view::npos;) {
    if (view.substr(at, 4) == kGenomeEndMarker) break;
    const size_t header = at + kGeneMarker.size();
    if (view.size() - header < kGeneHeaderBytes) break;  // a header cut short ends the genome
    auto byte = [&](size_t i) { return static_cast<uint8_t>(view[header + i]); };
    Gene gene;
    gene.Offset = static_cast<uint32_t>(at);
    gene.Type = static_cast<uint8_t>(WrapCodon(byte(0), 0, 3));
    gene.Subtype = gene.Type == kGeneTypeCreature ? static_cast<uint8_t>(WrapCodon(byte(1), 0, 8)) : byte(1);
    gene.Id = byte(2);
    gene.Generation = byte(3);
    gene.SwitchOnStage = byte(4);
    gene.Flags = byte(5);
    gene.Mutability = byte(6);
    gene.Variant = static_cast<uint8_t>(WrapCodon(byte(7), 0, 8));
    const size_t payload = header + kGeneHeaderBytes;
    if (const std::optional<size_t> size = GenePayloadSize(gene.Type, gene.Subtype)) {
      const size_t held = std::min(*size, view.size() - payload);
      gene.PayloadSize = static_cast<uint16_t>(held);
      gene.Complete = held == *size;
    }
    genome.Genes.push_back(gene);
    // The next marker is looked for right after this header, through the payload.
    at = NextMarker(view, payload);
  }
  // The genes stay as long as the genome is open: no room beyond them.
  genome.Genes.shrink_to_fit();
  return genome;
}

GenomeReadResult GenomeOf(std::string bytes) {
  GenomeReadResult result;
  result.error = Refusal(bytes);
  if (result.error.empty()) result.genome = GenesOf(std::move(bytes));
  return result;
}

}  // namespace

GenomeReadResult GenomeFromBytes(std::string_view bytes) {
  GenomeReadResult result;
  result.error = Refusal(bytes);
  if (result.error.empty()) result.genome = GenesOf(std::string(bytes));
  return result;
}

GenomeReadResult ReadGenomeFile(const std::filesystem::path& file) {
  GenomeReadResult result;
  const std::string name = Utf8FromPath(file.filename());
  const std::filesystem::path found = ResolvePath(file).value_or(file);
  std::error_code error;
  platform::InputFile in = platform::InputFile::Open(found, error);
  if (!in.IsOpen()) {
    result.error = "Could not read " + name + ": " + error.message();
    return result;
  }
  const std::optional<uint64_t> size = in.RegularFileSize();
  if (!size) {
    result.error = "Could not read " + name + ": not a file";
    return result;
  }
  if (*size > kGenomeFileMaxBytes) {
    result.error = TooLarge();
    return result;
  }
  // One byte more than the limit is asked for, so that a file that grew meanwhile is still refused.
  std::string bytes(static_cast<size_t>(*size) + 1, '\0');
  size_t filled = 0;
  while (filled < bytes.size()) {
    const std::optional<size_t> read = in.Read(bytes.data() + filled, bytes.size() - filled, error);
    if (!read) {
      result.error = "Could not read " + name + ": " + error.message();
      return result;
    }
    if (*read == 0) break;
    filled += *read;
  }
  bytes.resize(filled);
  return GenomeOf(std::move(bytes));
}

}  // namespace kav
