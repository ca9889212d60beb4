#include "core/file_batch.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/game_folder_builder.h"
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
// placed, and a file standing where the folder of a new file must be (which stops root too).
// A symbolic link to a file among the files taken away goes as itself: the link is renamed aside
// and removed, what it points to stays as it was.
TEST(FileBatchTest, ALinkToAFileTakenAwayGoesAsItself) {
#ifdef _WIN32
  GTEST_SKIP() << "std::filesystem of the MinGW runtime cannot make symbolic links (and Windows lets only "
                  "privileged users make them)";
#endif
  Game game;
  game.dir.WriteFile("Images/store/head.c16", "head behind a link");
  fs::remove(game.Images() / "a04a.c16");
  fs::create_symlink("store/head.c16", game.Images() / "a04a.c16");
  std::map<std::string, std::string> expected = kavtest::FolderTree(game.dir.path());
  expected.erase("Images/a04a.c16");
  expected.erase("Body Data/a04a.att");
  expected["Images/a04q.c16"] = "head A";
  expected["Body Data/a04q.att"] = "att A";
  const FileBatchResult result = RunFileBatch(game.CopyAToQ(true), FileSync::None);
  ASSERT_TRUE(result.Done) << result.Error;
  EXPECT_EQ(kavtest::FolderTree(game.dir.path()), expected);
}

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
#ifndef _WIN32  // the MinGW runtime makes no symbolic links
      {"a link to a folder where a file is taken away",
       [](Game& game, FileBatch& batch) {
         fs::create_directory(game.BodyData() / "store");
         fs::create_directory_symlink("store", game.BodyData() / "b04q.att");
         batch.TakeAway.push_back(game.BodyData() / "b04q.att");
       },
       "is not a file"},
#endif
      {"a folder where the last new file goes",
       [](Game& game, FileBatch& batch) {
         fs::create_directory(game.BodyData() / "z04q.att");
         batch.Writes.push_back(Text(game.BodyData(), "z04q.att", "tail"));
       },
       "is in the way"},
      {"a file where the folder of a new file must be",
       [](Game& game, FileBatch& batch) {
         game.dir.WriteFile("Genetics", "not a folder");
         batch.Writes.push_back(Text(game.dir.path() / "Genetics", "norn.q.gen", "dna3"));
       },
       "cannot write in"},
  };
  for (const Case& c : cases) {
    for (bool move : {false, true}) {
      Game game;
      FileBatch batch = game.CopyAToQ(move);
      c.spoil(game, batch);
      const std::map<std::string, std::string> before = Tree(game.dir.path());
      const FileBatchResult result = RunFileBatch(batch, FileSync::None);
      EXPECT_FALSE(result.Done) << c.name;
      EXPECT_NE(result.Error.find(c.error), std::string::npos) << c.name << ": " << result.Error;
      EXPECT_EQ(Tree(game.dir.path()), before) << c.name << ", move " << move << ": the folders are as they were";
    }
  }
}

// The journaled change of the tests: slot A moved to Q over Q's head, its lock and journal in the
// game folder. Every kind of step is in it: the journal, two new files, three files set aside (one
// replaced, two moved), two placed, three removed.
FileBatch JournaledMove(const Game& game) {
  FileBatch batch = game.CopyAToQ(true);
  batch.JournalFolder = game.dir.path();
  return batch;
}

// The folders after the move, as an uninterrupted run leaves them.
std::map<std::string, std::string> MovedTree() {
  Game game;
  const FileBatchResult result = RunFileBatch(JournaledMove(game), FileSync::None);
  EXPECT_TRUE(result.Done) << result.Error;
  return Tree(game.dir.path());
}

// How many steps the move takes.
size_t StepsOfTheMove() {
  Game game;
  size_t steps = 0;
  RunFileBatch(JournaledMove(game), FileSync::None, [&steps](size_t) {
    ++steps;
    return true;
  });
  return steps;
}

// A step that fails at once, or fails and then makes the putting back fail too: the folders are
// as before (or, where only the removal of the set-aside files failed, the change stands), and what
// could not be put back is said exactly and put back by the next start.
TEST(FileBatchJournalTest, AFailureAtAnyStepIsUndoneAndAFailingUndoIsFinishedByTheNextStart) {
  const std::map<std::string, std::string> moved = MovedTree();
  const size_t steps = StepsOfTheMove();
  ASSERT_GT(steps, 10u);
  for (bool undoFails : {false, true}) {
    for (size_t n = 0; n < steps; ++n) {
      SCOPED_TRACE("step " + std::to_string(n) + (undoFails ? ", the undo failing too" : ""));
      Game game;
      const std::map<std::string, std::string> before = Tree(game.dir.path());
      const FileBatchResult result = RunFileBatch(JournaledMove(game), FileSync::None, [&](size_t step) {
        return step != n && !(undoFails && step == n + 1);
      });
      if (!result.Done && result.Undone) {
        EXPECT_EQ(Tree(game.dir.path()), before) << result.Error;
        EXPECT_FALSE(RecoverFileBatch(game.dir.path()).Found);
        continue;
      }
      if (!result.Done) {
        EXPECT_NE(result.Error.find("; the change could not be undone: "), std::string::npos) << result.Error;
        EXPECT_NE(result.Error.find("the next start tries again"), std::string::npos) << result.Error;
      }
      const FileBatchRecovery recovery = RecoverFileBatch(game.dir.path());
      EXPECT_TRUE(recovery.Complete) << recovery.Message;
      EXPECT_EQ(Tree(game.dir.path()), result.Done ? moved : before) << recovery.Message;
    }
  }
}

#ifndef _WIN32
// A kill at any step of the change (a child process that ends itself there): the next start finds
// the journal, finishes the change when every new file stood in place and undoes it otherwise,
// and leaves the folders exactly as before or exactly as after, with no hidden file behind.
TEST(FileBatchJournalTest, AKillAtAnyStepIsFinishedOrUndoneByTheNextStart) {
  const std::map<std::string, std::string> moved = MovedTree();
  const size_t steps = StepsOfTheMove();
  bool finishedBefore = false;
  for (size_t n = 0; n <= steps; ++n) {
    SCOPED_TRACE("killed at step " + std::to_string(n));
    Game game;
    const std::map<std::string, std::string> before = Tree(game.dir.path());
    const FileBatch batch = JournaledMove(game);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RunFileBatch(batch, FileSync::None, [n](size_t step) {
        if (step == n) _exit(0);
        return true;
      });
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), n < steps ? 0 : 1) << "the child ended where it was told";

    const FileBatchRecovery recovery = RecoverFileBatch(game.dir.path());
    EXPECT_TRUE(recovery.Complete) << recovery.Message;
    const std::map<std::string, std::string> after = Tree(game.dir.path());
    const bool finished = after == moved;
    EXPECT_TRUE(finished || after == before) << recovery.Message;
    EXPECT_TRUE(finished || !finishedBefore) << "once the new files stood in place, the change is finished";
    if (recovery.Found) {
      EXPECT_EQ(recovery.Finished, finished);
      EXPECT_NE(recovery.Message.find(finished ? "finished a change of " : "undid a change of "), std::string::npos)
          << recovery.Message;
    }
    finishedBefore = finished;
    EXPECT_FALSE(RecoverFileBatch(game.dir.path()).Found) << "nothing is left to do a second time";
  }
  EXPECT_TRUE(finishedBefore) << "a run that was not killed finishes";
}

// A change another process is running is never touched by a start, and a second change waits for
// no one: it is refused.
TEST(FileBatchJournalTest, AChangeInProgressIsLeftAloneAndASecondOneIsRefused) {
  Game game;
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const FileBatch batch = JournaledMove(game);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Stops before its first rename, with its journal written and its new files beside the old.
    const FileBatchResult result = RunFileBatch(batch, FileSync::None, [&](size_t step) {
      if (step == 4) {
        char c = 1;
        if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(2);
      }
      return true;
    });
    _exit(result.Done ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  const std::map<std::string, std::string> during = Tree(game.dir.path());
  EXPECT_TRUE(during.count(kFileBatchJournalName)) << "the journal stands while the change runs";
  EXPECT_FALSE(RecoverFileBatch(game.dir.path()).Found);
  EXPECT_EQ(Tree(game.dir.path()), during) << "nothing of the running change was touched";
  FileBatch locked = game.CopyAToQ(false);
  locked.JournalFolder = game.dir.path();
  const FileBatchResult refused = RunFileBatch(locked, FileSync::None);
  EXPECT_FALSE(refused.Done);
  EXPECT_NE(refused.Error.find("another change of "), std::string::npos) << refused.Error;
  EXPECT_EQ(Tree(game.dir.path()), during) << "the refused change wrote nothing";
  ASSERT_EQ(write(go[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Tree(game.dir.path()), MovedTree()) << "the running change went on to its end, its journal and lock gone";
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}
#endif

}  // namespace
}  // namespace kav
