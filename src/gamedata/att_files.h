// The game's attachment files: one text file per part letter, species-gender digit, age and breed
// letter in the "body data" folder (A04A.att), one line of numbers per sprite frame. Reading them
// fills the attachment sets of ATTs and the index ATTIndex from (breed, digit, age) to a set; the
// gaps of the index are then filled from the same breed's male or from breed A.
#pragma once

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
// True when the file was found and read to its end.
bool NewLoadATT(const std::string& path, int32_t part, int32_t age, int32_t digit, int32_t breed, int32_t set,
                AppState& state, LogSink& log);

// An attachment file that was there but could not be read to its end (a damaged or unreadable
// file), with the error its read was logged with.
struct ATTFileFailure {
  std::string Path;
  ErrorCode Error;
};

// The fresh read of every attachment file: ATTs re-dimensioned to sets 0..headFileCount (all
// zeros), then for every breed-list entry and age 0..6 whose head file "a" + digit + age + letter
// + ".att" is there, the 17 part files go into the next set; the splash advances once per entry
// and age (its maximum becomes 7 x entries). Ends by filling the index gaps. ATTIndex entries
// that no file touches keep their values. Each file that was found but failed is also added to
// `failures` when given, so that a caller can name it (the log line does not).
void LoadAllATTs(Context& ctx, ProgressBar& splash, int32_t headFileCount,
                 std::vector<ATTFileFailure>* failures = nullptr);

// Fills every -1 entry of the index, breed by breed, digit by digit, age by age: a male digit
// (0..3) takes breed A's entry; a female one takes the same breed's entry of digit - 4 when that
// is not -1, else breed A's. A female thus sees her male after he was filled from breed A.
void FillATTIndexGaps(ATTIndexTable& index);

}  // namespace kav
