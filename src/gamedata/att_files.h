// The game's attachment files: one text file per part letter, species-gender digit, age and breed
// letter in the "body data" folder (A04A.att), one line of numbers per sprite frame. Reading them
// fills the attachment sets of ATTs and the index ATTIndex from (breed, digit, age) to a set; the
// gaps of the index are then filled from the same breed's male or from breed A.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"
#include "core/context.h"
#include "core/errors.h"
#include "core/services.h"

namespace kav {

// Parses the bytes of one attachment file into `atts` at (set, part, line, position). A line ends
// at a carriage return or a CR LF pair; reading stops at the end or at the first empty or
// all-space line. Pieces between single spaces are numbers (the leading decimal number, rounded
// halves-to-even to 16 bits); empty pieces are skipped. Gives the error that stopped the read: a
// place outside the table (more than 17 lines or numbers, a set or part beyond its bound) or a
// number outside the 16-bit range. What was stored before the error stays.
std::optional<ErrorCode> ParseATTText(std::string_view bytes, ATTTable& atts, int32_t set, int32_t part);

// One line of an attachment file (its text without the line end) read on its own as ParseATTText
// reads a line into a row of the table: the numbers of its pieces in order, and when the reading
// stops inside the line, the error (a number outside the 16-bit range, or more numbers than the
// row holds) and the piece it stopped at. Numbers holds what was read before that piece.
struct ATTLineRead {
  std::vector<int16_t> Numbers;
  std::optional<ErrorCode> Fault;
  std::string FaultPiece;
};
ATTLineRead ReadATTLine(std::string_view text);

// The number of ordinary files in `folder` (found without regard to case) named like the pattern
// part letter + digit + "?" + breed letter + ".att" (part 0 gives "A"), compared without regard
// to case.
int32_t CountATTFiles(const std::string& folder, int32_t part, int32_t breed, int32_t digit);

// The sum of the head attachment files (CountATTFiles with part 0) of every breed-list entry, in
// the game's body data folder. Lists that folder once.
int32_t CountHeadATTFiles(Context& ctx);

// Reads one attachment file into set `set` of state.ATTs at part `part`, and records the set in
// ATTIndex for (breed, digit) and every age from `age` to 9. The path is found without regard to
// case. A missing file logs "NewLoadATT: <path> not found!" (level 4) and changes nothing; any
// other failure logs "NewLoadATT: Error N:description" (level 4) and keeps what was done before.
// True when the file was found and read to its end (a damaged file, ATTFileDamage, too). A file
// larger than kMaxATTFileBytes is not read.
bool NewLoadATT(const std::string& path, int32_t part, int32_t age, int32_t digit, int32_t breed, int32_t set,
                AppState& state, LogSink& log);

// The most bytes an attachment file may hold (real ones hold under 2 KB). A larger file is not
// read: it fails like an unreadable file, with "Error 7:Out of memory".
inline constexpr size_t kMaxATTFileBytes = 64 * 1024;

// The points of a part's attachment file, two numbers (x, y) each on every line: the head (part
// letter a, index 0) has 5, the body (b, index 1) 6, every other part 2.
int32_t ATTPointCount(int32_t part);

// Why the bytes of part `part`'s attachment file are damaged although they read: fewer than 16
// lines (one per pose) before the reading stops, one of the first 16 lines with fewer numbers than
// the part's points need, or a piece of a line read that is no number (an optional sign, then
// digits with at most one point: "12x", "-", "abc" are none). The reading itself is ParseATTText's
// and stays as it is: such a file still loads, its pieces as numbers, zeros where it ends early.
// Nothing for a sound file. The reason names the line (from 1) and shows a piece in printable
// ASCII, so that it can go into a log line as it is.
std::optional<std::string> ATTFileDamage(std::string_view bytes, int32_t part);

// What the loader says of the bytes of part `part`'s file when it read them whole, in the words
// after the file's path (as ATTFileFailure::Problem): "could not be read (NewLoadATT: Error
// 6:Overflow)" when its reading stops at a fault, else "is damaged: " + ATTFileDamage. Nothing for
// a sound file.
std::optional<std::string> ATTBytesProblem(std::string_view bytes, int32_t part);

// An attachment file that was there but could not be read to its end (unreadable, larger than the
// limit, a number or line beyond the table) or was read but is damaged (ATTFileDamage): its path as
// found on the disk and what is wrong, as the words after the path ("could not be read
// (NewLoadATT: Error 6:Overflow)", "is damaged: line 3 has 2 numbers, ...").
struct ATTFileFailure {
  std::string Path;
  std::string Problem;
  bool operator==(const ATTFileFailure&) const = default;
};

// "the attachment file <path> <problem>", the words that name a failure to the user.
std::string ATTFileFailureText(const ATTFileFailure& failure);

// Logs each failure at level 1, "LoadAllATTs: " + ATTFileFailureText, in order: how the window
// names them, after a fresh read and again after a start from the cache.
void LogATTFileFailures(LogSink& log, const std::vector<ATTFileFailure>& failures);

// The fresh read of every attachment file: ATTs re-dimensioned to sets 0..headFileCount (all
// zeros), then for every breed-list entry and age 0..6 whose head file "a" + digit + age + letter
// + ".att" is there, the 17 part files go into the next set; the splash advances once per entry
// and age (its maximum becomes 7 x entries). Ends by filling the index gaps. ATTIndex entries
// that no file touches keep their values. Each file that was found but failed or is damaged is
// also added to `failures` when given, once, in the order read, so that a caller can name it (the
// level-4 log line of a failure does not name the file, and a damaged file is not logged here).
void LoadAllATTs(Context& ctx, ProgressBar& splash, int32_t headFileCount,
                 std::vector<ATTFileFailure>* failures = nullptr);

// The bytes of one attachment file (a path found without regard to case), read as the loader reads
// them: at most kMaxATTFileBytes. False with what is wrong in `problem`, in the words after the
// file's path ("was not found", "could not be read (NewLoadATT: Error 7:Out of memory): ...").
bool ReadATTFile(const std::string& path, std::string& bytes, std::string& problem);

// Puts the attachment file at `path` in place of part `part`'s numbers in attachment set `set`
// (its rows zeroed first, then read as the loader reads a file), as if it were installed there.
// Nothing when it was read whole and is sound; else the failure, named as ATTFileFailure names
// it (a damaged file still goes in as far as it reads).
std::optional<ATTFileFailure> PutATTFileInSet(const std::string& path, int32_t part, int32_t set, ATTTable& atts);

// Fills every -1 entry of the index, breed by breed, digit by digit, age by age: a male digit
// (0..3) takes breed A's entry; a female one takes the same breed's entry of digit - 4 when that
// is not -1, else breed A's. A female thus sees her male after he was filled from breed A.
void FillATTIndexGaps(ATTIndexTable& index);

}  // namespace kav
