// The exported-creature reader over any bytes, whole and as a list of creatures reads it: it gives
// a creature or a one-line message, never both; every block it names lies inside the bytes; the
// photos it gives have the sizes their pixels say; no fact is out of its range.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafiles/exported_creature.h"
#include "datafiles/pray_file.h"

namespace {

void Check(const kav::ExportReadResult& result) {
  if (result.creature.has_value() == !result.error.empty()) __builtin_trap();
  if (result.error.find('\n') != std::string::npos) __builtin_trap();
  if (!result.creature) return;
  const kav::ExportedCreature& creature = *result.creature;
  for (const kav::ExportPhoto& photo : creature.Photos) {
    if (photo.Picture) {
      const kav::S16Photo& p = *photo.Picture;
      if (p.Width < 1 || p.Height < 1 || p.Width > kav::kPhotoMaxSide || p.Height > kav::kPhotoMaxSide) __builtin_trap();
      if (p.Pixels.size() != static_cast<size_t>(p.Width) * p.Height) __builtin_trap();
    }
  }
  const kav::ExportFacts& facts = creature.Facts;
  if (facts.Genus && (*facts.Genus < 0 || *facts.Genus > 3)) __builtin_trap();
  if (facts.LifeStage && (*facts.LifeStage < 0 || *facts.LifeStage > 6)) __builtin_trap();
  if (facts.Variant && (*facts.Variant < 1 || *facts.Variant > 8)) __builtin_trap();
  if (creature.OwnGenome && creature.OwnGenome->Bytes.size() > kav::kExportGenomeMaxBytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kav::PrayIndex index = kav::ReadPrayIndex(bytes);
  for (const kav::PrayBlock& block : index.Blocks) {
    if (block.DataOffset > size || block.Stored > size - block.DataOffset) __builtin_trap();
    if (block.Unpacked > kav::kPrayBlockMaxBytes || block.Flags > 1) __builtin_trap();
  }
  Check(kav::ExportFromBytes(bytes, kav::ExportReading::Whole));
  Check(kav::ExportFromBytes(bytes, kav::ExportReading::Summary));
  return 0;
}
