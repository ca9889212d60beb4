/*
 * Finds which breeds are installed by matching head sprite names in the images folder, and keeps
 * the result as a list in memory and in a text file. LocateBreeds searches the disk, appends to
 * the list in the shared state and writes the file; LoadBreeds refills the same list from that
 * file without looking at any sprite. SaveBreeds writes the list as it stands. The writer and the
 * reader share one path and one field order, so a change to either must be made on both sides.
 */
#include "gamedata/breeds.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <vector>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/file_lookup.h"
#include "core/platform_paths.h"
#include "core/record_file.h"
#include "core/path_text.h"

namespace kav {

namespace {

// "A" + digit + "?" + breed letter + ".c16" for the head (part 0); another part's letter
// likewise.
std::string BreedPattern(int32_t part, int32_t breed, int32_t digit) {
  // Breed 1 with digit 4 and part 0 gives "A41B.c16" with "?" in place of the 1: the wildcard
  // stands for the age, so one sprite of whatever age is enough.
  std::string pattern;
  pattern += static_cast<char>('A' + part);
  pattern += static_cast<char>('0' + digit);
  pattern += '?';
  pattern += static_cast<char>('A' + breed);
  pattern += ".c16";
  return pattern;
}

// Keeps each number to one character of the pattern: a digit of 10 would turn into ':' and a breed
// past the last letter into '['.
bool InRange(int32_t part, int32_t breed, int32_t digit) {
  return part >= 0 && part < kBreedLetters && breed >= 0 && breed < kBreedLetters && digit >= 0 && digit <= 9;
}

std::string BreedListText(const std::vector<BreedListEntry>& list) {
  RecordWriter writer;
  // Four fields per record, in the order LoadBreeds reads them back.
  for (const BreedListEntry& entry : list) {
    writer.Text(entry.Text);
    writer.Text(entry.Gender);
    writer.Text(entry.Species);
    writer.Text(entry.Tag);
    writer.EndRecord();
  }
  return writer.Bytes();
}

std::filesystem::path BreedListPath(const Context& context) { return context.programFolder / kBreedListFileName; }

}  // namespace

bool BreedExists(const std::string& folder, int32_t part, int32_t breed, int32_t digit) {
  if (!InRange(part, breed, digit)) return false;
  std::error_code error;
  return !ListMatching(PathFromUtf8(folder), BreedPattern(part, breed, digit), false, error).empty();
}

// Both numbers index the state's tables unchecked, so the caller must keep them in range. Letter 1
// with digit 4 gives the tag "B4".
BreedListEntry MakeBreedEntry(const AppState& state, int letter, int digit) {
  BreedListEntry entry;
  const char letterChar = static_cast<char>('A' + letter);
  // The std::string comes first because adding a char to a bare literal would move a pointer
  // instead of joining text.
  entry.Text = std::string("[") + letterChar + "] " + state.BreedNames[letter][digit];
  entry.Gender = state.IsMale[digit] ? "Male" : "Female";
  entry.Species = state.SpeciesNames[digit];
  entry.Tag = std::string(1, letterChar) + std::to_string(digit);
  return entry;
}

namespace {

// The images subfolder as the load chose it; the program's own spelling before any load did.
std::string ImagesFolderText(const AppState& state) {
  return state.ImagesSubdir.empty() ? ImagesSubdirText() : state.ImagesSubdir;
}

}  // namespace

void LocateBreeds(Context& context, ProgressBar& splash) {
  std::string activity;
  ErrorCode failure = ErrorCode::OutOfMemory;
  try {
    // One listing of the head sprites serves all 208 tests; each test is BreedExists's match.
    std::error_code listError;
    std::vector<std::filesystem::path> heads =
        ListMatching(PathFromUtf8(context.state.C3Dir + ImagesFolderText(context.state)), "A???.c16", false, listError);
    for (int letter = 0; letter < kBreedLetters; ++letter) {
      for (int digit = 0; digit < 8; ++digit) {
        activity = "I was detecting: " + std::to_string(letter) + "," + std::to_string(digit);
        const std::string pattern = BreedPattern(0, letter, digit);
        bool installed = std::any_of(heads.begin(), heads.end(), [&](const std::filesystem::path& file) {
          return WildcardMatch(pattern, Utf8FromPath(file.filename()));
        });
        // The list is not cleared beforehand, so entries already in it stay in front and a second
        // search would repeat them.
        if (installed) context.state.BreedList.push_back(MakeBreedEntry(context.state, letter, digit));
      }
      splash.Advance(1);
      // Events handled here see a list that is filled only up to the current letter.
      context.services.ProcessEvents();
    }

    const std::filesystem::path file = BreedListPath(context);
    activity = "I was saving to " + Utf8FromPath(file);
    std::error_code writeError;
    // Success leaves from inside the try, so the log lines at the end are reached only after a
    // failed write or when memory ran out; `activity` then still names the step under way.
    if (WriteFileAtomically(file, BreedListText(context.state.BreedList), writeError)) return;
    failure = ErrorFromSystem(writeError);
  } catch (const std::bad_alloc&) {
    failure = ErrorCode::OutOfMemory;
  }
  context.log.dLog(1, ErrorMessage("LocateBreeds", failure, false));
  context.log.dLog(1, "LocateBreeds: " + activity);
}

bool SaveBreeds(Context& context) {
  std::error_code error;
  if (WriteFileAtomically(BreedListPath(context), BreedListText(context.state.BreedList), error)) return true;
  context.log.dLog(1, ErrorMessage("SaveBreeds", ErrorFromSystem(error), false));
  return false;
}

bool LoadBreeds(Context& context) {
  std::vector<BreedListEntry>& list = context.state.BreedList;
  list.clear();
  ErrorCode error = ErrorCode::FileNotFound;
  std::optional<RecordReader> reader = RecordReader::Open(BreedListPath(context), error);
  if (reader) {
    while (!reader->AtEnd()) {
      BreedListEntry entry;
      if (!reader->ReadTextField(entry.Text) || !reader->ReadTextField(entry.Gender) ||
          !reader->ReadTextField(entry.Species) || !reader->ReadTextField(entry.Tag))
        break;
      list.push_back(std::move(entry));
    }
    // Both a field that could not be read and the normal end of the file arrive here; only the
    // reader's state tells them apart.
    if (!reader->Failed()) return true;
    error = reader->Error();
  }
  // Drops the records read before the failure, so that a partial list is not taken for a whole
  // one.
  list.clear();
  context.log.dLog(1, ErrorMessage("LoadBreeds", error, false));
  return false;
}

}  // namespace kav
