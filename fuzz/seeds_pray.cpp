// Writes a few small exported creatures into the folder given as the first argument: Creatures 3
// and Docking Station, compressed and not, pregnant, without photos, with odd blocks.
#include <filesystem>
#include <string>

#include "seed_folder.h"
#include "support/pray_writer.h"

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  kavtest::ExportSpec c3;
  c3.compressed = false;
  c3.photoEvents = {3};
  kavfuzz::WriteSeed(*seeds, "c3", kavtest::BuildExport(c3));
  kavtest::ExportSpec ds = c3;
  ds.dockingStation = true;
  ds.rootLast = false;
  ds.embryos = {"064-dusk-wqakz-8jp8y-x55bv-454mm"};
  kavfuzz::WriteSeed(*seeds, "ds-pregnant", kavtest::BuildExport(ds));
  kavtest::ExportSpec packed;
  packed.photoEvents.clear();
  kavfuzz::WriteSeed(*seeds, "c3-compressed", kavtest::BuildExport(packed));
  // A block of unknown flags among the others, and a photo that no event names.
  kavtest::ExportSpec odd = c3;
  odd.history = kavtest::DefaultHistory(odd);
  odd.history->events[3].photo = odd.moniker + "-03";
  const std::string rest = kavtest::BuildExport(odd).substr(4);
  kavfuzz::WriteSeed(*seeds, "c3-odd-blocks",
                     kavtest::PrayWriter()
                         .Raw({"FILE", "notes.txt", "state", 5, 6, std::nullopt})
                         .Block("PHOT", odd.moniker + "-03.photo", kavtest::TestPhoto(2, 2, 1), false)
                         .Data() +
                         rest);
  return 0;
}
