// The genome copy's rewrite over any bytes (the first two choose the slot and the new letter, the
// rest is the genome): a copy is made only of a genome, and the copy reads the same genes as the
// original, at the same places with the same headers; every payload is as it was but for the
// variant byte of appearance genes that named the slot, which now name the new letter.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/genome_file.h"
#include "editor/breed_change.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const kav::BreedSlot from{data[0] % 5, data[0] / 5 % 26};
  const int toLetter = data[1] % 26;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string unreadable;
  const std::optional<std::string> copy = kav::RetargetGenome(bytes, from, toLetter, &unreadable);
  const kav::GenomeReadResult before = kav::GenomeFromBytes(bytes);
  if (!before.genome) {
    if (copy || unreadable != before.error) __builtin_trap();
    return 0;
  }
  if (!copy) return 0;
  if (copy->size() != bytes.size()) __builtin_trap();
  const kav::GenomeReadResult after = kav::GenomeFromBytes(*copy);
  if (!after.genome || after.genome->Genes != before.genome->Genes) __builtin_trap();
  for (const kav::Gene& gene : before.genome->Genes) {
    std::string was(before.genome->Payload(gene)), is(after.genome->Payload(gene));
    if (was == is) continue;
    if (gene.Type != kav::kGeneTypeCreature || gene.Subtype != kav::kGeneAppearance || was.size() != 3) __builtin_trap();
    if (kav::WrapCodon(static_cast<uint8_t>(was[1]), 0, 25) != from.Letter ||
        kav::WrapCodon(static_cast<uint8_t>(was[2]), 0, 4) != from.Genus || is[1] != toLetter)
      __builtin_trap();
    is[1] = was[1];
    if (is != was) __builtin_trap();
  }
  return 0;
}
