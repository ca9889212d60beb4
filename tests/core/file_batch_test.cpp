#include "core/file_batch.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using kavtest::ReadWholeFile;
using kavtest::TempDir;

// Every file below `root` (hidden ones too) with its bytes, by its path below root.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).generic_string();
    files[relative] = entry.is_regular_file() ? ReadWholeFile(entry.path()) : std::string("<folder>");
  }
  return files;
}

// Whether a folder without write rights stops this program: not for root, and not on Windows,
// where the rights of a folder are no POSIX bits.
bool ReadOnlyFoldersHold() {
#ifdef _WIN32
  return false;
#else
  return ::geteuid() != 0;
#endif
}

BatchFile Text(const fs::path& folder, const std::string& name, const std::string& bytes) {
  return BatchFile{folder, name, [bytes](std::string& out, std::string&) {
                     out = bytes;
                     return true;
                   }};
}

// A small game folder: two files of a slot in two folders, and one file of another slot.
struct Game {
  Game() {
    dir.WriteFile("Images/a04a.c16", "head A");
    dir.WriteFile("Body Data/a04a.att", "att A");
    dir.WriteFile("Images/a04q.c16", "head Q");
  }
  fs::path Images() const { return dir.path() / "Images"; }
  fs::path BodyData() const { return dir.path() / "Body Data"; }
  // Copies slot A to Q, replacing Q's head; with `move`, A's files go.
  FileBatch CopyAToQ(bool move) const {
    FileBatch batch;
    batch.Writes = {Text(Images(), "a04q.c16", "head A"), Text(BodyData(), "a04q.att", "att A")};
    batch.TakeAway = {Images() / "a04q.c16"};
    if (move) batch.TakeAway.insert(batch.TakeAway.end(), {Images() / "a04a.c16", BodyData() / "a04a.att"});
    return batch;
  }
  TempDir dir;
};

TEST(FileBatchTest, WritesEveryFileReplacesAndMovesWithNothingLeftBehind) {
  for (bool move : {false, true}) {
    Game game;
    const FileBatchResult result = RunFileBatch(game.CopyAToQ(move), FileSync::None);
    ASSERT_TRUE(result.Done) << result.Error;
    std::map<std::string, std::string> expected = {{"Images", "<folder>"},
                                                   {"Body Data", "<folder>"},
                                                   {"Images/a04q.c16", "head A"},
                                                   {"Body Data/a04q.att", "att A"}};
    if (!move) {
      expected["Images/a04a.c16"] = "head A";
      expected["Body Data/a04a.att"] = "att A";
    }
    EXPECT_EQ(Tree(game.dir.path()), expected) << "move " << move << ": no temporary or set-aside file is left";
    EXPECT_EQ(result.Written, (std::vector<fs::path>{game.Images() / "a04q.c16", game.BodyData() / "a04q.att"}));
    EXPECT_EQ(result.Removed.size(), move ? 3u : 1u);
  }
}

// A failure at each step of the batch leaves the folders exactly as they were: the bytes that
// cannot be made (before anything is written), a folder in the way of a file to take away (after
// every new file was written), a folder that appeared where a new file goes after the others were
// placed, and a folder that cannot be written into (only where the rights hold: not for root).
TEST(FileBatchTest, AFailureAtAnyStepPutsBackWhatWasThere) {
  struct Case {
    const char* name;
    std::function<void(Game&, FileBatch&)> spoil;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"bytes that cannot be had",
       [](Game& game, FileBatch& batch) {
         batch.Writes.push_back(BatchFile{game.BodyData(), "b04q.att", [](std::string&, std::string& why) {
                                            why = "the source is gone";
                                            return false;
                                          }});
       },
       "the source is gone"},
      {"a folder where a file is taken away",
       [](Game& game, FileBatch& batch) {
         fs::create_directory(game.BodyData() / "b04q.att");
         batch.TakeAway.push_back(game.BodyData() / "b04q.att");
       },
       "is not a file"},
      {"a folder where the last new file goes",
       [](Game& game, FileBatch& batch) {
         fs::create_directory(game.BodyData() / "z04q.att");
         batch.Writes.push_back(Text(game.BodyData(), "z04q.att", "tail"));
       },
       "is in the way"},
      {"a folder that cannot be written",
       [](Game& game, FileBatch& batch) {
         fs::create_directory(game.dir.path() / "Genetics");
         fs::permissions(game.dir.path() / "Genetics", fs::perms::owner_read | fs::perms::owner_exec);
         batch.Writes.push_back(Text(game.dir.path() / "Genetics", "norn.q.gen", "dna3"));
       },
       "cannot write in"},
  };
  for (const Case& c : cases) {
    for (bool move : {false, true}) {
      Game game;
      FileBatch batch = game.CopyAToQ(move);
      c.spoil(game, batch);
      if (std::string(c.name) == "a folder that cannot be written" && !ReadOnlyFoldersHold()) continue;
      const std::map<std::string, std::string> before = Tree(game.dir.path());
      const FileBatchResult result = RunFileBatch(batch, FileSync::None);
      EXPECT_FALSE(result.Done) << c.name;
      EXPECT_NE(result.Error.find(c.error), std::string::npos) << c.name << ": " << result.Error;
      EXPECT_EQ(Tree(game.dir.path()), before) << c.name << ", move " << move << ": the folders are as they were";
      fs::permissions(game.dir.path(), fs::perms::owner_all);
      if (fs::exists(game.dir.path() / "Genetics")) fs::permissions(game.dir.path() / "Genetics", fs::perms::owner_all);
    }
  }
}

}  // namespace
}  // namespace kav
