/*
 * Runs lists of dropped paths through DropActionFor and compares the action chosen for each. A
 * single path is judged by its last extension, whatever its case, and a list of two or of none is
 * refused even when each file would be accepted alone.
 */
#include "editor/file_drop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/temp_dir.h"

namespace kav {
namespace {

TEST(FileDropTest, OneCreatureFileOpensAndAnythingElseIsRefused) {
  kavtest::TempDir dir;
  const std::filesystem::path folder = dir.path() / "kept.kavcreature";
  // This folder really exists on disk, since its name alone would pass for a creature file. The
  // other paths are never created, so those cases must be decided without the file being there.
  std::filesystem::create_directory(folder);
  const std::filesystem::path creature = dir.path() / "ember.kavcreature";
  struct Case {
    const char* what;
    std::vector<std::filesystem::path> files;
    DropAction action;
  };
  // Only the final extension counts: "norn.meadow.gen" is a genome, but "ember.kavcreature.bak" is
  // refused.
  const Case cases[] = {
      {"a creature file", {creature}, DropAction::OpenCreature},
      {"the extension in capitals", {dir.path() / "EMBER.KavCreature"}, DropAction::OpenCreature},
      {"a genome", {dir.path() / "norn.meadow.gen"}, DropAction::OpenGenome},
      {"a genome in capitals", {dir.path() / "NORN.GEN"}, DropAction::OpenGenome},
      {"a creature file and a genome", {creature, dir.path() / "norn.meadow.gen"}, DropAction::Refuse},
      {"an exported creature", {dir.path() / "lilo.creature"}, DropAction::OpenExport},
      {"an exported creature in capitals", {dir.path() / "LILO.CREATURE"}, DropAction::OpenExport},
      {"two exported creatures", {dir.path() / "a.creature", dir.path() / "b.creature"}, DropAction::Refuse},
      {"a text file", {dir.path() / "notes.txt"}, DropAction::Refuse},
      {"a picture", {dir.path() / "norn.png"}, DropAction::Refuse},
      {"no extension", {dir.path() / "kavcreature"}, DropAction::Refuse},
      {"the extension inside the name", {dir.path() / "ember.kavcreature.bak"}, DropAction::Refuse},
      {"a folder named like a creature file", {folder}, DropAction::Refuse},
      {"two creature files", {creature, dir.path() / "meadow.kavcreature"}, DropAction::Refuse},
      {"nothing", {}, DropAction::Refuse},
  };
  for (const Case& c : cases) EXPECT_EQ(DropActionFor(c.files), c.action) << c.what;
}

}  // namespace
}  // namespace kav
