// The breed workbench on the console: "breed report" on the sample game, "breed copy", "move" and
// "bake" writing a copy of it, a used slot refused without --replace, wrong command lines writing
// nothing, and failures in the middle of a change leaving the game folder as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kavtest::CliRun;
using kavtest::CliRunOptions;
using kavtest::ReadWholeFile;
using kavtest::TempDir;

const fs::path kSampleGame = KAVELSTRUM_SAMPLE_DIR;

fs::path GameCopy(const TempDir& dir, const std::string& name = "game") {
  const fs::path game = dir.path() / name;
  fs::copy(kSampleGame, game, fs::copy_options::recursive);
  // Readable and writable by "nobody" too, for the runs that drop the rights.
  for (const auto& entry : fs::recursive_directory_iterator(game)) fs::permissions(entry.path(), fs::perms::all);
  fs::permissions(game, fs::perms::all);
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  return game;
}

// Every entry below `root` with its bytes (folders as "<folder>").
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    files[fs::relative(entry.path(), root).generic_string()] =
        entry.is_regular_file() ? ReadWholeFile(entry.path()) : std::string("<folder>");
  }
  return files;
}

TEST(CliBreedTest, ReportsTheSlotsOfTheSampleGame) {
  TempDir dir;
  const CliRun text = kavtest::RunCliIn(dir, {"breed", "report", "--game", kSampleGame.string(), "--slot", "b"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.substr(0, text.out.find('\n')), "Slot norn B: 272 files fall back");
  EXPECT_NE(text.out.find("  Head, Youth, female: sprite missing → the game uses a42b.c16; attachment missing → the "
                          "game uses a42b.att\n"),
            std::string::npos);
  EXPECT_NE(text.out.find("  Body, Adult, male: sprite b04b.c16 (64 of 64 images, 5-5-5); attachment b04b.att (16 lines)\n"),
            std::string::npos);
  EXPECT_NE(text.out.find("Free norn slots: CDEFGHIJKLMNOPQRSTUVWXYZ\n"), std::string::npos);

  const CliRun json = kavtest::RunCliIn(dir, {"breed", "report", "--game", kSampleGame.string(), "--json", "--genus", "norn"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json document = nlohmann::json::parse(json.out);
  ASSERT_EQ(document["slots"].size(), 2u);
  EXPECT_EQ(document["slots"][0]["slot"], "A");
  EXPECT_EQ(document["slots"][0]["fallBacks"], 272);
  EXPECT_EQ(document["slots"][0]["files"][0]["sprite"]["name"], "a00a.c16");
  EXPECT_EQ(document["slots"][0]["files"][2]["sprite"]["usedInstead"], "a00a.c16");
  EXPECT_EQ(document["freeSlots"]["geat"], "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST(CliBreedTest, WrongCommandLinesWriteNothing) {
  TempDir dir;
  const fs::path game = GameCopy(dir);
  const auto before = Tree(game);
  const std::string g = game.string();
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{"breed"}, ""},
      {{"breed", "paint"}, "kavelstrum-cli: breed: unknown subcommand \"paint\" (see kavelstrum-cli breed --help)\n"},
      {{"breed", "copy", "--game", g, "--from", "A", "--to", "Q"},
       "kavelstrum-cli: breed copy: --from needs GENUS:LETTER (norn:Q), not \"A\" (see kavelstrum-cli breed copy --help)\n"},
      {{"breed", "copy", "--game", g, "--from", "troll:A", "--to", "Q"},
       "kavelstrum-cli: breed copy: --from: \"troll\" is no genus (norn, grendel, ettin, geat) (see kavelstrum-cli breed "
       "copy --help)\n"},
      {{"breed", "move", "--game", g, "--from", "norn:A", "--to", "QQ"},
       "kavelstrum-cli: breed move: --to: \"QQ\" is no slot letter (A..Z) (see kavelstrum-cli breed move --help)\n"},
      {{"breed", "move", "--game", g, "--from", "norn:A"},
       "kavelstrum-cli: breed move: --to is required (see kavelstrum-cli breed move --help)\n"},
      {{"breed", "bake", "--game", g, "--to", "R"},
       "kavelstrum-cli: breed bake: --name is required (see kavelstrum-cli breed bake --help)\n"},
      {{"breed", "bake", "--game", g, "--to", "R", "--name", "x", "--part", "Head:pose=99"}, ""},
      {{"breed", "report", "--game", g, "--slot", "5"},
       "kavelstrum-cli: breed report: --slot: \"5\" is no slot letter (A..Z) (see kavelstrum-cli breed report --help)\n"},
  };
  for (const Case& c : cases) {
    const CliRun run = kavtest::RunCliIn(dir, c.args);
    EXPECT_EQ(run.status, 2) << c.args.back() << ": " << run.err;
    if (!c.error.empty()) {
      EXPECT_EQ(run.err, c.error);
    }
  }
  EXPECT_EQ(Tree(game), before);
  const CliRun help = kavtest::RunCliIn(dir, {"breed", "bake", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--ignore-offsets"), std::string::npos);
  EXPECT_NE(help.out.find("--part SPEC"), std::string::npos) << "the compose part options";
}

TEST(CliBreedTest, CopiesMovesAndBakesAndRefusesAUsedSlotWithoutReplace) {
  TempDir dir;
  const fs::path game = GameCopy(dir);
  const fs::path names = dir.MakeDir("data");
  fs::copy_file(fs::path(KAVELSTRUM_SOURCE_DIR) / "data" / "breeds.txt", names / "breeds.txt");
  const std::string g = game.string(), data = names.string();

  CliRun run = kavtest::RunCliIn(dir, {"breed", "copy", "--game", g, "--from", "norn:B", "--to", "q", "--data", data});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("wrote " + (game / "Images" / "a04q.c16").string() + "\n"), std::string::npos);
  EXPECT_NE(run.out.find("wrote " + (game / "Genetics" / "norn.ember-q.gen").string() + "\n"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(game / "Images" / "a04q.c16"), ReadWholeFile(game / "Images" / "a04b.c16"));
  EXPECT_NE(ReadWholeFile(names / "breeds.txt").find("0,16,\"Ember norn\""), std::string::npos) << "the name follows";

  // The slot is used now: refused, nothing written, unless --replace.
  const auto before = Tree(game);
  run = kavtest::RunCliIn(dir, {"breed", "copy", "--game", g, "--from", "norn:A", "--to", "Q", "--data", data});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("slot norn Q is in use (a00q.c16, "), std::string::npos) << run.err;
  EXPECT_EQ(Tree(game), before);
  run = kavtest::RunCliIn(dir, {"breed", "move", "--game", g, "--from", "norn:A", "--to", "Q", "--replace", "--data", data});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(game / "Images" / "a04q.c16"), ReadWholeFile(kSampleGame / "Images" / "a04a.c16"));
  EXPECT_FALSE(fs::exists(game / "Images" / "a04a.c16")) << "moved";
  EXPECT_NE(run.out.find("removed " + (game / "Images" / "a04a.c16").string() + "\n"), std::string::npos);

  run = kavtest::RunCliIn(dir, {"breed", "bake", "--game", g, "--to", "geat:z", "--name", "Sun geat", "--data", data,
                                "--part", "all:breed=B0,pigment=Tint:200/128/60", "--part", "Tail tip:x=4"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("offsets cannot be baked into sprite files (Tail tip)"), std::string::npos) << run.err;
  run = kavtest::RunCliIn(dir, {"breed", "bake", "--game", g, "--to", "geat:z", "--name", "Sun geat", "--data", data,
                                "--part", "all:breed=B0,pigment=Tint:200/128/60", "--part", "Tail tip:x=4",
                                "--ignore-offsets"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(game / "Images" / "a73z.c16") == false && fs::exists(game / "Images" / "a74z.c16"));
  EXPECT_TRUE(fs::exists(game / "Body Data" / "q34z.att"));
  EXPECT_NE(ReadWholeFile(names / "breeds.txt").find("3,25,\"Sun geat\""), std::string::npos);
}

// A failure in the middle of a copy leaves the game folder as it was: a folder standing where a
// file of the target slot must be replaced, and a Body Data folder the user may not write (run as
// "nobody" when the tests run as root, for whom a read-only folder stops nothing), after the
// sprite files were already written in Images.
TEST(CliBreedTest, AFailureInTheMiddleLeavesTheGameFolderAsItWas) {
  TempDir dir;
  const fs::path blocked = GameCopy(dir, "blocked");
  fs::create_directory(blocked / "Images" / "e44q.c16");
  fs::copy_file(blocked / "Images" / "a04a.c16", blocked / "Images" / "a04q.c16");
  auto before = Tree(blocked);
  CliRun run = kavtest::RunCliIn(dir, {"breed", "copy", "--game", blocked.string(), "--from", "norn:A", "--to", "Q", "--replace"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kavelstrum-cli: breed copy: " + (blocked / "Images" / "e44q.c16").string() +
                         " is not a file; nothing was changed\n");
  EXPECT_EQ(Tree(blocked), before);

  const fs::path closed = GameCopy(dir, "closed");
  fs::permissions(closed / "Body Data", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  before = Tree(closed);
  CliRunOptions nobody;
  nobody.unprivileged = true;
  run = kavtest::RunCliIn(dir, {"breed", "move", "--game", closed.string(), "--from", "norn:A", "--to", "Q"}, nobody);
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.err.find("cannot write in " + (closed / "Body Data").string() + ": Permission denied; nothing was changed"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Tree(closed), before) << "the sprite files written in Images are gone again";
  fs::permissions(closed / "Body Data", fs::perms::owner_all);
}

}  // namespace
