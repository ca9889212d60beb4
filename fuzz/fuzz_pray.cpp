// The exported-creature reader over any bytes, whole, for drawing and as a list of creatures reads
// it: it gives a creature or a one-line message, never both; every block it names lies inside the
// bytes; the photos it gives decode to the sizes their headers say and belong to events it read;
// what it unpacks stays within the budget of one file; no fact is out of its range.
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
  uint64_t unpacked = creature.OwnGenome ? creature.OwnGenome->Bytes.size() : 0;
  for (const kav::ExportPhoto& photo : creature.Photos) {
    unpacked += photo.Data.size();
    const std::optional<kav::S16Photo> picture = kav::PhotoPicture(photo);
    if (picture.has_value() != photo.Readable()) __builtin_trap();
    if (picture) {
      const kav::S16Photo& p = *picture;
      if (p.Width != photo.Width || p.Height != photo.Height) __builtin_trap();
      if (p.Width < 1 || p.Height < 1 || p.Width > kav::kPhotoMaxSide || p.Height > kav::kPhotoMaxSide) __builtin_trap();
      if (p.Pixels.size() != static_cast<size_t>(p.Width) * p.Height) __builtin_trap();
    }
    if (photo.EventIndex && (!creature.History || *photo.EventIndex < 0 ||
                             static_cast<size_t>(*photo.EventIndex) >= creature.History->Events.size())) {
      __builtin_trap();
    }
  }
  if (unpacked > kav::kExportUnpackMaxBytes) __builtin_trap();
  if (creature.History && creature.History->Events.size() > kav::kHistoryEventsKept) __builtin_trap();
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
    if (block.KnownFlags() && block.Unpacked > kav::kPrayBlockMaxBytes) __builtin_trap();
  }
  Check(kav::ExportFromBytes(bytes, kav::ExportReading::Whole));
  Check(kav::ExportFromBytes(bytes, kav::ExportReading::Drawing));
  Check(kav::ExportFromBytes(bytes, kav::ExportReading::Summary));
  return 0;
}
