// Changing many files of a folder tree whole or not at all: a batch of new files (each with the
// folder it goes into and its name) and of files to take away (the files the new ones replace, and
// the sources of a move). Every new file is first written under a temporary name in its own
// folder; only when all were written are the files to take away renamed aside, the new files
// renamed into place, and the set-aside files removed. A failure at any step puts back what was
// there: the new files placed so far and the temporary files go, the set-aside files return to
// their names. Only regular files (and symbolic links to regular files, as links: never what they
// point to) are ever taken away; anything else where a file must go or go away (a folder, a
// device) fails the batch.
//
// A batch given a journal folder (the game folder) also survives a crash or a kill: while it runs
// it holds a lock on a hidden file there, and before its first temporary file it writes a small
// journal of every name it will write and rename (written whole, then once more when the renames
// begin). RecoverFileBatch, which every start of the programs runs, finds a journal whose lock is
// free and finishes the change when every new file already stands in place, else undoes it; it
// leaves no hidden file behind.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "core/atomic_file.h"

namespace kav {

struct BatchFile {
  std::filesystem::path Folder;  // the folder the file goes into (it must exist)
  std::string Name;              // its name there
  // Gives the file's bytes when the batch writes it (so that a batch of many large files holds
  // one at a time); false, with the reason in `why`, when they cannot be had.
  std::function<bool(std::string& bytes, std::string& why)> Bytes;
};

struct FileBatch {
  std::vector<BatchFile> Writes;
  // Existing files that go: the files the new ones replace, and the sources of a move.
  std::vector<std::filesystem::path> TakeAway;
  // The folder that keeps the change's lock and journal while it runs (the game folder); none
  // when empty.
  std::filesystem::path JournalFolder;
};

struct FileBatchResult {
  bool Done = false;
  std::string Error;                             // one line when not done
  // When not done: whether everything was put back as it was. When false, Error says which files
  // stand where; the journal stays, and the next start finishes putting them back.
  bool Undone = true;
  std::vector<std::filesystem::path> Written;    // the new files, in their places (when done)
  std::vector<std::filesystem::path> Removed;    // the files taken away (when done)
  // Set-aside files that could not be removed after the change was made (the change stands; the
  // names are left for the user to delete).
  std::vector<std::filesystem::path> LeftAside;
};

// A seam for tests: called with the number of each step that changes the file system (the journal
// written, each file written, each rename, each removal), counted from 0 over a whole run; the step
// fails as a refusing file system would fail it when the seam returns false. A test's child process
// may end itself there to stand for a crash at that step.
using FileBatchSteps = std::function<bool(size_t step)>;

// Runs the batch. `sync` says whether each new file is flushed to the disk before it is placed.
FileBatchResult RunFileBatch(const FileBatch& batch, FileSync sync = FileSync::Full, const FileBatchSteps& steps = {});

// What RecoverFileBatch did.
struct FileBatchRecovery {
  bool Found = false;     // an interrupted change was found (and no program was running it)
  bool Finished = false;  // it was finished (its new files stood in place); else it was undone
  bool Complete = true;   // false when some file could not be put back; Message says which
  std::string Message;    // one line saying what was done, empty when nothing was found
};

// Finishes or undoes a change a crash or a kill interrupted in `journalFolder`. A change another
// process is running (its lock held) is never touched.
FileBatchRecovery RecoverFileBatch(const std::filesystem::path& journalFolder, const FileBatchSteps& steps = {});

// The names of the lock and the journal in the journal folder.
inline constexpr const char* kFileBatchLockName = ".kavelstrum-change.lock";
inline constexpr const char* kFileBatchJournalName = ".kavelstrum-change.journal";

}  // namespace kav
