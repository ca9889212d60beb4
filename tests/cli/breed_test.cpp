// The breed workbench on the console: "breed report" on the sample game, "breed copy", "move" and
// "bake" writing a copy of it, a used slot refused without --replace, wrong command lines writing
// nothing, and failures in the middle of a change leaving the game folder as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"
#include "core/file_batch.h"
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
  // The names are the window's (the program folder's breeds.txt, the shipped names here).
  EXPECT_EQ(text.out.substr(0, text.out.find('\n')), "Slot norn B \"Ember norn\": 272 files fall back");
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

namespace {

// A names file that cannot be used stops the change before the game folder is touched: a folder
// in its place, a file far larger than any names file, and a damaged one (a letter index of 30).
TEST(CliBreedTest, ANamesFileThatCannotBeUsedStopsTheChangeBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::function<void(TempDir& dir)> make;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"a folder", [](TempDir& dir) { dir.MakeDir("data/breeds.txt"); }, "not a file"},
      {"too large", [](TempDir& dir) { dir.WriteFile("data/breeds.txt", std::string(2u << 20, ' ')); },
       "File too large (over 1 MiB)"},
      {"damaged", [](TempDir& dir) { dir.WriteFile("data/breeds.txt", "0,30,\"Nowhere\"\r\n"); },
       "Subscript out of range"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path game = GameCopy(dir);
    const fs::path names = dir.MakeDir("data");
    c.make(dir);
    const auto gameBefore = Tree(game), namesBefore = Tree(names);
    const CliRun run = kavtest::RunCliIn(
        dir, {"breed", "copy", "--game", game.string(), "--from", "norn:B", "--to", "q", "--data", names.string()});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_NE(run.err.find("breed copy: the breed's name cannot be kept: "), std::string::npos) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find("; nothing was written"), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(Tree(game), gameBefore) << c.name << ": the game folder is as it was";
    EXPECT_EQ(Tree(names), namesBefore) << c.name;
  }
}

}  // namespace

namespace {

// A change of the game folder killed half-way (its first new file placed, the second not) is undone
// by the next breed command, which says so in one line before its own work.
TEST(CliBreedTest, TheNextCommandUndoesAChangeAKillInterrupted) {
  TempDir dir;
  const fs::path game = GameCopy(dir);
  const auto before = Tree(game);
  kav::FileBatch batch;
  for (const char* name : {"a04q.c16", "b04q.c16"}) {
    const std::string bytes = ReadWholeFile(game / "Images" / (std::string(1, name[0]) + "04a.c16"));
    batch.Writes.push_back(kav::BatchFile{game / "Images", name, [bytes](std::string& out, std::string&) {
                                            out = bytes;
                                            return true;
                                          }});
  }
  batch.JournalFolder = game;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Steps: the journal, two new files, the journal again, the first new file placed, the second.
    kav::RunFileBatch(batch, kav::FileSync::None, [](size_t step) {
      if (step == 5) _exit(0);
      return true;
    });
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(game / "Images" / "a04q.c16")) << "the kill left the change half-done";

  const CliRun run = kavtest::RunCliIn(dir, {"breed", "report", "--game", game.string(), "--slot", "Q"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "kavelstrum-cli: breed report: undid a change of " + game.string() +
                         " that was interrupted (2 new files planned): its files are as they were before it\n");
  EXPECT_EQ(Tree(game), before) << "nothing of the change and no hidden file is left";
}

}  // namespace

namespace {

// The bake's hint about --ignore-offsets answers the refusal of the offsets alone, and a file a
// change replaces is said to be written, not also removed.
TEST(CliBreedTest, TheOffsetsHintAndTheRemovedLinesSayOnlyWhatHappened) {
  TempDir dir;
  const fs::path game = GameCopy(dir);
  const std::string g = game.string(), noNames = (dir.path() / "no names").string();
  CliRun run = kavtest::RunCliIn(dir, {"breed", "bake", "--game", g, "--to", "geat:z", "--name", "Sun geat", "--data",
                                       noNames, "--part", "all:breed=B0", "--part", "Tail tip:x=4", "--part",
                                       "Head:breed=Z0", "--ignore-offsets"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Head: no sprite file of breed Z0 is installed"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("--ignore-offsets bakes without them"), std::string::npos) << run.err;

  fs::copy_file(game / "Images" / "a04a.c16", game / "Images" / "a04q.c16");
  run = kavtest::RunCliIn(dir, {"breed", "copy", "--game", g, "--from", "norn:B", "--to", "q", "--replace", "--data",
                                noNames});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string replaced = (game / "Images" / "a04q.c16").string();
  EXPECT_NE(run.out.find("wrote " + replaced + "\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("removed " + replaced + "\n"), std::string::npos) << run.out;
}

}  // namespace

namespace {

// The report shows each slot's name from the names file --data names (or the window's).
TEST(CliBreedTest, TheReportShowsTheBreedNames) {
  TempDir dir;
  const fs::path names = dir.MakeDir("names");
  std::string text = ReadWholeFile(fs::path(KAVELSTRUM_SOURCE_DIR) / "data" / "breeds.txt");
  text.replace(text.find("0,1,\"Ember norn\""), 16, "0,1,\"Ember of mine\"");
  dir.WriteFile("names/breeds.txt", text);
  const CliRun run = kavtest::RunCliIn(
      dir, {"breed", "report", "--game", kSampleGame.string(), "--data", names.string(), "--slot", "b"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Slot norn B \"Ember of mine\": 272 files fall back");
  const CliRun json =
      kavtest::RunCliIn(dir, {"breed", "report", "--game", kSampleGame.string(), "--data", names.string(), "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json document = nlohmann::json::parse(json.out);
  ASSERT_EQ(document["slots"].size(), 2u);
  EXPECT_EQ(document["slots"][0]["name"], "Meadow norn");
  EXPECT_EQ(document["slots"][1]["name"], "Ember of mine");
}

// A copy that cannot be made as asked says exactly why and leaves the game folder as it was: a free
// slot where only a genome copy of the new name stands is not called in use; a pipe or a folder
// where a file of the breed should be is named, never left out of the copy; a link pointing
// outside the game's folders is named.
TEST(CliBreedTest, ACopyThatCannotBeMadeSaysWhyAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& game)> make;
    std::string error;  // after the game folder's path
  };
  const std::vector<Case> cases = {
      {"a genome copy of the new name",
       [](const fs::path& game) {
         fs::copy_file(game / "Genetics" / "norn.ember.gen", game / "Genetics" / "norn.ember-q.gen");
       },
       "slot norn Q is free, but the genome copy norn.ember-q.gen already exists; --replace replaces it, nothing "
       "was written\n"},
      {"a pipe and a folder in the slot",
       [](const fs::path& game) {
         fs::remove(game / "Body Data" / "c04b.att");
         ASSERT_EQ(mkfifo((game / "Body Data" / "c04b.att").c_str(), 0644), 0);
         fs::create_directory(game / "Images" / "a01b.c16");
       },
       "/Images/a01b.c16, {game}/Body Data/c04b.att are not files (in slot norn B)\n"},
      {"a link pointing outside the game's folders",
       [](const fs::path& game) {
         fs::rename(game / "Images" / "a04b.c16", game.parent_path() / "a04b.c16");
         fs::create_symlink(game.parent_path() / "a04b.c16", game / "Images" / "a04b.c16");
       },
       "/Images/a04b.c16 is a link to {parent}/a04b.c16, outside the game's folders\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path game = GameCopy(dir);
    c.make(game);
    const auto before = Tree(game);
    const CliRun run = kavtest::RunCliIn(
        dir, {"breed", "copy", "--game", game.string(), "--from", "norn:B", "--to", "Q", "--data", dir.str()});
    EXPECT_EQ(run.status, 1) << c.name << ": " << run.out;
    std::string error = c.error;
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{game}", game.string()},
                                     {"{parent}", game.parent_path().string()}}) {
      if (const size_t at = error.find(key); at != std::string::npos) error.replace(at, key.size(), value);
    }
    if (error[0] == '/') error = game.string() + error;
    EXPECT_EQ(run.err, "kavelstrum-cli: breed copy: " + error) << c.name;
    EXPECT_EQ(Tree(game), before) << c.name;
  }
}

// A move takes a link among the breed's files as itself (what it points to stays), and a genome
// that cannot be read is named while the rest is moved.
TEST(CliBreedTest, AMoveTakesALinkItselfAndNamesAGenomeItCannotRead) {
  TempDir dir;
  const fs::path game = GameCopy(dir);
  const std::string head = ReadWholeFile(game / "Images" / "a04b.c16");
  fs::create_directory(game / "Images" / "store");
  fs::rename(game / "Images" / "a04b.c16", game / "Images" / "store" / "head.c16");
  fs::create_symlink("store/head.c16", game / "Images" / "a04b.c16");
  dir.WriteFile("game/Genetics/broken.gen", "no genome");
  const CliRun run = kavtest::RunCliIn(
      dir, {"breed", "move", "--game", game.string(), "--from", "norn:B", "--to", "Q", "--data", dir.str()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("kavelstrum-cli: breed move: the genome " + (game / "Genetics" / "broken.gen").string() +
                         " cannot be read ("),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadWholeFile(game / "Images" / "a04q.c16"), head);
  EXPECT_FALSE(fs::is_symlink(game / "Images" / "a04q.c16"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(game / "Images" / "a04b.c16"))) << "the link itself was moved";
  EXPECT_EQ(ReadWholeFile(game / "Images" / "store" / "head.c16"), head) << "what it pointed to stays";
}

}  // namespace
