// Changing many files of a folder tree whole or not at all: a batch of new files (each with the
// folder it goes into and its name) and of files to take away (the files the new ones replace, and
// the sources of a move). Every new file is first written under a temporary name in its own
// folder; only when all were written are the files to take away renamed aside, the new files
// renamed into place, and the set-aside files removed. A failure at any step puts back what was
// there: the new files placed so far and the temporary files go, the set-aside files return to
// their names. Only regular files are ever taken away; anything else where a file must go or go
// away (a folder, a device) fails the batch.
#pragma once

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
};

struct FileBatchResult {
  bool Done = false;
  std::string Error;                             // one line when not done
  std::vector<std::filesystem::path> Written;    // the new files, in their places (when done)
  std::vector<std::filesystem::path> Removed;    // the files taken away (when done)
  // Set-aside files that could not be removed after the change was made (the change stands; the
  // names are left for the user to delete).
  std::vector<std::filesystem::path> LeftAside;
};

// Runs the batch. `sync` says whether each new file is flushed to the disk before it is placed.
FileBatchResult RunFileBatch(const FileBatch& batch, FileSync sync = FileSync::Full);

}  // namespace kav
