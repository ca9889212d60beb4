// The genome reader over any bytes: it either gives genes or a one-line message; every gene it
// gives starts with its marker inside the bytes, in file order, with its header values in the
// ranges the game wraps them into and no more payload than its kind has.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafiles/genome_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kav::GenomeReadResult result = kav::GenomeFromBytes(bytes);
  if (result.genome.has_value() == !result.error.empty()) __builtin_trap();
  if (result.error.find('\n') != std::string::npos) __builtin_trap();
  if (!result.genome) return 0;
  size_t after = 0;
  for (const kav::Gene& gene : result.genome->Genes) {
    if (gene.Offset < after || gene.Offset + 12 > size || bytes.substr(gene.Offset, 4) != kav::kGeneMarker) __builtin_trap();
    after = gene.Offset + 12;
    if (gene.Type < 0 || gene.Type > 3 || gene.Variant < 0 || gene.Variant > 8) __builtin_trap();
    if (gene.Type == kav::kGeneTypeCreature && (gene.Subtype < 0 || gene.Subtype > 8)) __builtin_trap();
    const std::optional<size_t> known = kav::GenePayloadSize(gene.Type, gene.Subtype);
    if (gene.Payload.size() > known.value_or(0)) __builtin_trap();
    if (gene.Complete != (known && gene.Payload.size() == *known)) __builtin_trap();
  }
  return 0;
}
