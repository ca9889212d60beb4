// Writes a few small histories into the folder given as the first argument: Creatures 3 and
// Docking Station (with and without the network fields), unwrapped, and one in the archive wrapper.
#include <filesystem>
#include <string>

#include "seed_folder.h"
#include "support/pray_writer.h"

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  kavtest::ExportSpec spec;
  spec.photoEvents = {3};
  kavtest::HistorySpec c3 = kavtest::DefaultHistory(spec);
  kavfuzz::WriteSeed(*seeds, "c3", kavtest::HistoryBytes(c3));
  kavfuzz::WriteSeed(*seeds, "c3-wrapped", kavtest::ArchiveWrap(kavtest::HistoryBytes(c3)));
  spec.dockingStation = true;
  kavtest::HistorySpec ds = kavtest::DefaultHistory(spec);
  ds.after = kavtest::U32(0) + kavtest::U32(1) + kavtest::GameString("warp");
  kavfuzz::WriteSeed(*seeds, "ds", kavtest::HistoryBytes(ds));
  ds.networkFields = false;
  kavfuzz::WriteSeed(*seeds, "ds-plain", kavtest::HistoryBytes(ds));
  return 0;
}
