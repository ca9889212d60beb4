// Writes a few small valid record text files into the folder given as the first argument, one
// of each kind the program keeps. The first byte of each is the fuzz target's plan of field
// kinds (bit set: number field).
#include "seed_folder.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/record_file.h"

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> seeds = kavfuzz::SeedFolder(argc, argv);
  if (!seeds) return 2;
  const std::filesystem::path& folder = *seeds;
  auto write = [&](const std::string& name, char plan, const kav::RecordWriter& writer) {
    kavfuzz::WriteSeed(folder, name, std::string(1, plan) + writer.Bytes());
  };

  kav::RecordWriter positions;  // name, number
  positions.Text("Facing right, high");
  positions.Number(0);
  positions.EndRecord();
  positions.Text("Down");
  positions.Number(-3);
  positions.EndRecord();
  write("positions", static_cast<char>(0xAA), positions);

  kav::RecordWriter breeds;  // digit, letter, name
  breeds.Number(4);
  breeds.Number(1);
  breeds.Text("Ember norn");
  breeds.EndRecord();
  write("breeds", static_cast<char>(0xDB), breeds);

  kav::RecordWriter zorder;  // view, slot, index
  for (int slot = 0; slot < 3; ++slot) {
    zorder.Number(0);
    zorder.Number(slot);
    zorder.Number(slot == 2 ? -1 : slot);
    zorder.EndRecord();
  }
  write("zorder", static_cast<char>(0xFF), zorder);

  kav::RecordWriter presets;  // fifteen texts
  presets.Text("Red tint");
  presets.Text("200");
  presets.Text("128");
  for (const char* value : {"200", "100", "100", "0", "0", "0", "0", "0", "0", "0", "0", "0"}) presets.Text(value);
  presets.EndRecord();
  write("pigments", 0, presets);

  kav::RecordWriter list;  // four texts
  for (const char* field : {"[A] Meadow norn", "Male", "Norn", "A0"}) list.Text(field);
  list.EndRecord();
  write("det_breed", 0, list);
  return 0;
}
