/*
 * Moves breed names between the file, the BreedNames table and the breed list. Loading puts each
 * record straight into the table. Saving first copies the list's names into the table, then writes
 * the whole table, so list texts win over loaded names.
 */
#include "datafiles/breed_names_file.h"

#include "core/record_file.h"
#include "datafiles/tool_file.h"

namespace kav {

namespace {

std::string TrimSpaces(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The breed letter index and digit of a breed key such as "A4": the first character A..Z and
// the last character a digit. False for any other key.
bool ParseBreedKey(const std::string& tag, int& letter, int& digit) {
  // Characters in between are not checked: "A4" and "Ax4" both give letter 0, digit 4. A single
  // character fails, being never both letter and digit.
  if (tag.empty()) return false;
  char first = tag.front(), last = tag.back();
  if (first < 'A' || first > 'Z' || last < '0' || last > '9') return false;
  letter = first - 'A';
  digit = last - '0';
  return true;
}

}  // namespace

bool LoadBreedNames(Context& context) {
  constexpr const char* kRoutine = "LoadBreedNames";
  ErrorCode error = ErrorCode::FileNotFound;
  std::optional<RecordReader> reader = RecordReader::Open(ToolFilePath(context, kBreedNamesFileName), error);
  if (reader) {
    bool rangeError = false;
    while (!reader->AtEnd()) {
      int32_t digit = 0, letter = 0;
      std::string name;
      if (!reader->ReadInt32Field(digit) || !reader->ReadInt32Field(letter) || !reader->ReadTextField(name)) break;
      // Both numbers index BreedNames, so they are checked before the store.
      if (digit < 0 || digit >= kSpeciesDigits || letter < 0 || letter >= kBreedLetters) {
        rangeError = true;
        break;
      }
      context.state.BreedNames[letter][digit] = name;
    }
    // A break also ends the loop, so success needs both checks. The reader knows nothing of a
    // range error, hence the separate flag.
    if (!reader->Failed() && !rangeError) return true;
    error = rangeError ? ErrorCode::SubscriptOutOfRange : reader->Error();
  }
  ReportRequiredFileFailure(context, kRoutine, error, kBreedNamesFileName);
  return false;
}

std::string BreedNameFromEntryText(const std::string& text) {
  std::string trimmed = TrimSpaces(text);
  size_t bracket = trimmed.find(']');
  if (bracket == std::string::npos) return trimmed;
  return TrimSpaces(trimmed.substr(bracket + 1));
}

bool SaveBreedNames(Context& context) {
  AppState& state = context.state;
  for (BreedListEntry& entry : state.BreedList) {
    int letter = 0, digit = 0;
    if (!ParseBreedKey(entry.Tag, letter, digit)) continue;
    std::string name = BreedNameFromEntryText(entry.Text);
    // The prefix is rebuilt from the key, and the next save strips it again: "[B] Foo" stays "[B]
    // Foo". List and table keep these changes even when the write fails.
    entry.Text = "[" + std::string(1, entry.Tag.front()) + "] " + name;
    state.BreedNames[letter][digit] = name;
  }

  RecordWriter writer;
  for (int letter = 0; letter < kBreedLetters; ++letter) {
    for (int digit = 0; digit < kSpeciesDigits; ++digit) {
      // Digit before letter, the order LoadBreedNames reads.
      writer.Number(digit);
      writer.Number(letter);
      writer.Text(state.BreedNames[letter][digit]);
      writer.EndRecord();
    }
  }
  return WriteToolFile(context, "SaveBreedNames", kBreedNamesFileName, writer.Bytes());
}

}  // namespace kav
