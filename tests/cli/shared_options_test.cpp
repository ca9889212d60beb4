// The options more than one command takes are declared once: each behaves the same in every
// command that takes it (the same fault, in the same words and with the same exit status), and
// each command's help tells of it in the same words. Also the help option of every command.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kavtest::CliRun;
using kavtest::TempDir;

const fs::path kSampleGame = KAVELSTRUM_SAMPLE_DIR;

// A command line of each command that would run, and the options added after it.
struct Commands {
  explicit Commands(const TempDir& dir)
      : game(kSampleGame.string()),
        genome((kSampleGame / "Genetics" / "norn.meadow.gen").string()),
        out((dir.path() / "never.png").string()),
        folder((dir.path() / "never").string()) {}

  std::vector<std::string> Of(const std::string& command, const std::vector<std::string>& extra) const {
    std::vector<std::string> args;
    if (command == "compose") args = {"compose", "--game", game, "--out", out};
    if (command == "sprites") args = {"sprites", "--game", game, "--out", folder};
    if (command == "genome") args = {"genome", genome};
    if (command == "decode") args = {"decode", (kSampleGame / "Images" / "a04a.c16").string(), "--image", "0", "--out", out};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  std::string game, genome, out, folder;
};

TEST(CliSharedOptionsTest, ASharedOptionFailsAlikeInEveryCommandThatTakesIt) {
  TempDir dir;
  const Commands commands(dir);
  const std::string missingCreature = (dir.path() / "none.kavcreature").string();
  struct Case {
    std::vector<std::string> commands;
    std::vector<std::string> extra;
    int status;
    std::string says;  // after "kavelstrum-cli: COMMAND: "
  };
  const std::vector<Case> cases = {
      {{"compose", "sprites", "genome"}, {"--game="}, 2, "--game needs a folder"},
      {{"compose", "sprites", "genome"}, {"--game"}, 2, "--game needs a value"},
      {{"compose", "sprites", "genome"}, {"--sex", "neuter"}, 2, "--sex \"neuter\": the sex is male or female"},
      {{"compose", "sprites", "genome"}, {"--variant=0"}, 2, "--variant \"0\": the variant is a whole number 1..8"},
      {{"compose", "sprites"}, {"--age", "Ancient"}, 2,
       "--age \"Ancient\": the age is one of 0..6, Baby, Child, Adolescent, Youth, Adult, Old, Senile"},
      {{"compose", "sprites"}, {"--part", "Tail:pose=1"}, 2,
       "--part: no part is called \"Tail\" (all, 0..16 or a part's name)"},
      {{"compose", "sprites"}, {"--part=Head:pose=17"}, 2, "--part Head: pose=17: the pose is a whole number 0..16"},
      {{"compose", "sprites"}, {"--creature="}, 2, "--creature needs a creature file"},
      {{"compose", "sprites"}, {"--creature", missingCreature}, 1, "--creature \"" + missingCreature + "\": Could not read"},
      {{"compose", "sprites"}, {"--genome="}, 2, "--genome needs a genome file"},
      {{"compose", "sprites"}, {"--genome", commands.genome}, 2, "--genome needs --sex male or --sex female"},
      {{"compose", "sprites", "genome", "decode"}, {"--help=1"}, 2, "--help takes no value"},
      {{"compose", "sprites", "genome", "decode"}, {"--colour"}, 2, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    for (const std::string& command : c.commands) {
      const CliRun run = kavtest::RunCliIn(dir, commands.Of(command, c.extra));
      const std::string what = command + " " + ::testing::PrintToString(c.extra);
      EXPECT_EQ(run.status, c.status) << what << "\n" << run.err;
      EXPECT_EQ(run.err.rfind("kavelstrum-cli: " + command + ": " + c.says, 0), 0u) << what << "\n" << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << what << ": one line\n" << run.err;
      EXPECT_EQ(run.out, "") << what;
    }
  }
  EXPECT_FALSE(fs::exists(commands.out));
  EXPECT_FALSE(fs::exists(commands.folder));
}

// The lines of `help` that tell of `option`: its own line and those under it, up to the next
// option or heading.
std::string HelpOf(const std::string& help, const std::string& option) {
  const size_t start = help.find("\n  " + option + " ");
  if (start == std::string::npos) return {};
  size_t end = start + 1;
  while (true) {
    end = help.find('\n', end) + 1;
    if (end >= help.size() || help.compare(end, 22, std::string(22, ' ')) != 0) break;
  }
  return help.substr(start + 1, end - start - 1);
}

TEST(CliSharedOptionsTest, EveryCommandTellsOfASharedOptionInTheSameWordsAndShowsItsHelpAlike) {
  TempDir dir;
  const Commands commands(dir);
  std::map<std::string, std::string> helps;
  for (const std::string command : {"decode", "compose", "sprites", "genome"}) {
    const CliRun help = kavtest::RunCliIn(dir, {command, "--help"});
    ASSERT_EQ(help.status, 0) << command << help.err;
    EXPECT_EQ(help.err, "") << command;
    // -h, given anywhere among the options and whatever else is wrong, is --help.
    const CliRun shortHelp = kavtest::RunCliIn(dir, commands.Of(command, {"--colour", "-h"}));
    EXPECT_EQ(shortHelp.status, 0) << command << shortHelp.err;
    EXPECT_EQ(shortHelp.out, help.out) << command;
    EXPECT_NE(help.out.find("\n  -h, --help          show this help\n"), std::string::npos) << command;
    helps[command] = help.out;
  }
  // A command may add words of its own at the end (sprites to --part and --age): the words of the
  // declaration come first, the same in each.
  struct Shared {
    std::string option;
    std::vector<std::string> commands;  // the one without words of its own first
  };
  const std::vector<Shared> shared = {
      {"--part", {"compose", "sprites"}},
      {"--age", {"compose", "sprites"}},
      {"--genome", {"compose", "sprites"}},
      {"--export", {"compose", "sprites"}},
      {"--variant", {"compose", "sprites", "genome"}},
  };
  for (const Shared& s : shared) {
    std::string declared = HelpOf(helps[s.commands.front()], s.option);
    ASSERT_FALSE(declared.empty()) << s.option;
    declared.pop_back();  // the line's end
    for (const std::string& command : s.commands) {
      EXPECT_EQ(HelpOf(helps[command], s.option).rfind(declared, 0), 0u)
          << s.option << " in " << command << ":\n" << HelpOf(helps[command], s.option) << "\nnot after\n" << declared;
    }
  }
  // The lists in the help come from the program's own tables.
  for (const std::string command : {"compose", "sprites"}) {
    EXPECT_NE(helps[command].find("Left thigh"), std::string::npos) << command;
    EXPECT_NE(helps[command].find("204 Mask (Exclude)"), std::string::npos) << command;
  }
  EXPECT_NE(helps["decode"].find("204 Mask (Exclude)"), std::string::npos);
}

}  // namespace
