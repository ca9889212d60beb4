// The genome reader over any bytes: it either gives genes or a one-line message; the genome keeps
// the bytes as they were; every gene it gives starts with its marker inside the bytes, in file
// order, with its header values in the ranges the game wraps them into, and its payload is the
// bytes right after its header, no more than its kind has.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "datafiles/genome_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kav::GenomeReadResult result = kav::GenomeFromBytes(bytes);
  if (result.genome.has_value() == !result.error.empty()) __builtin_trap();
  if (result.error.find('\n') != std::string::npos) __builtin_trap();
  if (!result.genome) return 0;
  const kav::Genome& genome = *result.genome;
  if (genome.Bytes != bytes) __builtin_trap();
  size_t after = 0;
  for (const kav::Gene& gene : genome.Genes) {
    if (gene.Offset < after || gene.Offset + 12 > size || bytes.substr(gene.Offset, 4) != kav::kGeneMarker) __builtin_trap();
    after = gene.Offset + 12;
    if (gene.Type > 3 || gene.Variant > 8) __builtin_trap();
    if (gene.Type == kav::kGeneTypeCreature && gene.Subtype > 8) __builtin_trap();
    const std::optional<size_t> known = kav::GenePayloadSize(gene.Type, gene.Subtype);
    const std::string_view payload = genome.Payload(gene);
    if (payload.size() != gene.PayloadSize || payload != bytes.substr(gene.PayloadOffset(), gene.PayloadSize)) __builtin_trap();
    if (payload.size() > known.value_or(0)) __builtin_trap();
    if (gene.Complete != (known && payload.size() == *known)) __builtin_trap();
    // Only the end of the bytes cuts a payload short.
    if (known && !gene.Complete && gene.PayloadOffset() + payload.size() != size) __builtin_trap();
  }
  return 0;
}
