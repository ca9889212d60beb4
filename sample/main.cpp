// kavelstrum-sample: writes the sample creature's game folder (see sample_game.h), so that the
// program has a creature to draw before a real game is installed. The build runs it into
// build/sample-game. With --preview it also draws the creatures from the written files into a
// PNG picture.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "preview.h"
#include "sample_game.h"

namespace {

constexpr char kUsage[] =
    "Usage: kavelstrum-sample FOLDER [--preview PICTURE.png]\n"
    "\n"
    "Writes a small game folder with a creature of our own drawing into FOLDER: sprite files in\n"
    "FOLDER/Images and attachment files in FOLDER/Body Data, for two norn breeds (a: Meadow norn,\n"
    "b: Ember norn), both sexes and the ages baby, adolescent and adult, and a genome of each\n"
    "breed in FOLDER/Genetics. Files of the same names are replaced; nothing else in FOLDER is\n"
    "touched.\n"
    "\n"
    "  --preview PICTURE.png   also draw every breed, sex and age from the written files into a picture\n";

}  // namespace

// Returns 0 on success or when help was asked for, 1 when the game folder or the preview could not
// be written, and 2 for a command line it does not accept. Usage text goes to stdout only when
// asked for.
int main(int argc, char** argv) {
  std::filesystem::path folder, preview;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Takes the next argument as the picture's path whatever it looks like. A trailing --preview
    // without a value fails this test, then the next one because of its dash, and so ends in the
    // usage error.
    if (arg == "--preview" && i + 1 < argc) {
      preview = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
      // A second folder name is refused rather than replacing the first, since folder is no longer
      // empty.
      folder = arg;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (folder.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  // The measured time covers the writing of the game folder, not the preview.
  const auto start = std::chrono::steady_clock::now();
  sample::GameFolderReport report;
  std::string error;
  if (!sample::WriteSampleGame(folder, report, error)) {
    std::fprintf(stderr, "kavelstrum-sample: %s\n", error.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("kavelstrum-sample: %d sprite files, %d attachment files and %d genomes (%llu bytes) written into %s in "
              "%.2f s\n",
              report.spriteFiles, report.attachmentFiles, report.genomeFiles, static_cast<unsigned long long>(report.bytes),
              folder.string().c_str(), seconds);

  // Must come after WriteSampleGame, because the picture is drawn from the files in the folder. If
  // it fails, the game folder stays as written.
  if (!preview.empty()) {
    if (!sample::WritePreview(folder, preview, error)) {
      std::fprintf(stderr, "kavelstrum-sample: %s\n", error.c_str());
      return 1;
    }
    std::printf("kavelstrum-sample: preview written to %s\n", preview.string().c_str());
  }
  return 0;
}
