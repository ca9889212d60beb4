// Writes a few small exported creatures into the folder given as the first argument: Creatures 3
// and Docking Station, compressed and not, pregnant, without photos.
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
  return 0;
}
