/*
 * Reads and writes records of comma-separated fields, with texts in quotes and numbers bare. The
 * reader loads the whole file into memory and moves one position through it; the typed reads all
 * go through ReadRawField, which takes a field together with its separator. The first failure is
 * remembered and makes every later field read fail, so a caller may read several fields and check
 * once. The writer builds its bytes in memory, and EndRecord must close each record so that the
 * next one starts without a comma.
 */
#include "core/record_file.h"

#include <charconv>
#include <cmath>
#include <new>

#include "core/numbers.h"
#include "core/platform_files.h"

namespace kav {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Reads the whole of an open file into `text`.
bool ReadAll(platform::InputFile& file, std::string& text, std::error_code& error) {
  char buffer[65536];
  for (;;) {
    std::optional<size_t> n = file.Read(buffer, sizeof buffer, error);
    if (!n) return false;
    // Zero bytes means the end of the file; a short read is no end, and the loop goes on.
    if (*n == 0) return true;
    text.append(buffer, *n);
  }
}

}  // namespace

// Accepts an optional sign and digits with at most one point, needing a digit on either side of
// it: "-.5" and "5." pass, while "", "+", "." and "1e5" do not.
bool IsRecordNumber(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t intDigits = 0, fracDigits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++intDigits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++fracDigits;
  }
  return i == text.size() && intDigits + fracDigits > 0;
}

RecordReader::RecordReader(std::string text) : text_(std::move(text)) {
  // A byte-order mark left by a text editor is not part of the first field.
  if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
}

std::optional<RecordReader> RecordReader::Open(const std::filesystem::path& file, ErrorCode& error) {
  std::error_code openError;
  platform::InputFile in = platform::InputFile::Open(file, openError);
  if (!in.IsOpen()) {
    error = (openError == std::errc::no_such_file_or_directory) ? ErrorCode::FileNotFound : ErrorFromSystem(openError);
    return std::nullopt;
  }
  if (!in.RegularFileSize()) {
    error = ErrorCode::PathFileAccessError;
    return std::nullopt;
  }
  std::string text;
  std::error_code readError;
  bool read = false;
  try {
    read = ReadAll(in, text, readError);
  } catch (const std::bad_alloc&) {
    // `read` is still false when the exception arrives, so a file too large for memory is reported
    // by the branch below.
    readError = std::make_error_code(std::errc::not_enough_memory);
  }
  if (!read) {
    error = ErrorFromSystem(readError);
    return std::nullopt;
  }
  return RecordReader(std::move(text));
}

// Keeps the first error, as later ones would only follow from it. Returning false lets callers
// fail in a single statement.
bool RecordReader::Fail(ErrorCode code) {
  if (!failed_) {
    failed_ = true;
    error_ = code;
  }
  return false;
}

void RecordReader::SkipBlanks() {
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
}

// Steps over the comma or the line end (CR LF, LF or CR) that ends a field.
void RecordReader::SkipSeparator() {
  if (pos_ >= text_.size()) return;
  if (text_[pos_] == ',') {
    ++pos_;
  } else if (text_[pos_] == '\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  } else if (text_[pos_] == '\n') {
    ++pos_;
  }
}

// Line ends are not skipped before a field, so an empty field reads as empty text: "1,,2" gives
// "1", "" and "2". With nothing left in the text it fails instead.
bool RecordReader::ReadRawField(std::string& field, bool& quoted) {
  if (failed_) return false;
  SkipBlanks();
  if (pos_ >= text_.size()) return Fail(ErrorCode::InputPastEndOfFile);
  quoted = text_[pos_] == '"';
  if (quoted) {
    // There is no escape for a quote, so the next one closes the field, even on a later line. What
    // stands between it and the separator is dropped: "a"x,5 gives a and then 5.
    size_t close = text_.find('"', pos_ + 1);
    if (close == std::string::npos) return Fail(ErrorCode::InputPastEndOfFile);
    field.assign(text_, pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    while (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEnd(text_[pos_])) ++pos_;
  } else {
    size_t end = text_.find_first_of(",\r\n", pos_);
    if (end == std::string::npos) end = text_.size();
    std::string_view raw(text_.data() + pos_, end - pos_);
    field.assign(TrimBlanks(raw));
    pos_ = end;
  }
  SkipSeparator();
  return true;
}

bool RecordReader::ReadTextField(std::string& field) {
  bool quoted = false;
  std::string text;
  if (!ReadRawField(text, quoted)) return false;
  field = std::move(text);
  return true;
}

bool RecordReader::ReadNumberField(double& value) {
  bool quoted = false;
  std::string text;
  if (!ReadRawField(text, quoted)) return false;
  std::string_view number = TrimBlanks(text);
  if (!IsRecordNumber(number)) return Fail(ErrorCode::TypeMismatch);
  // The sign is taken off because from_chars doesn't accept a plus. IsRecordNumber has made sure
  // of a digit, so the text is not empty: "-.5" becomes "0.5" and ends as -0.5.
  bool negative = number.front() == '-';
  if (number.front() == '+' || number.front() == '-') number.remove_prefix(1);
  std::string digits(number);
  if (digits.front() == '.') digits.insert(digits.begin(), '0');
  if (digits.back() == '.') digits.pop_back();
  double parsed = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  if (ec == std::errc::result_out_of_range) return Fail(ErrorCode::Overflow);
  if (ec != std::errc() || end != digits.data() + digits.size()) return Fail(ErrorCode::TypeMismatch);
  value = negative ? -parsed : parsed;
  return true;
}

bool RecordReader::ReadInt32Field(int32_t& value) {
  double number = 0;
  if (!ReadNumberField(number)) return false;
  std::optional<int32_t> whole = RoundToInt32(number);
  if (!whole) return Fail(ErrorCode::Overflow);
  value = *whole;
  return true;
}

// Meant for between records: it moves past blanks and line ends, and within a record would swallow
// an empty last field. It ignores an earlier failure, so a loop on it must also stop when a read
// returns false.
bool RecordReader::AtEnd() {
  while (pos_ < text_.size() && (IsBlank(text_[pos_]) || IsLineEnd(text_[pos_]))) ++pos_;
  return pos_ >= text_.size();
}

// Puts the comma before every field but the record's first: Text("a"), Number(5) and EndRecord
// give "a",5 and a line end.
void RecordWriter::Separate() {
  if (recordStarted_) bytes_ += ',';
  recordStarted_ = true;
}

void RecordWriter::Text(std::string_view text) {
  Separate();
  bytes_ += '"';
  // A double quote inside would end the field for the reader, so it is written as an apostrophe
  // and is not restored on reading.
  for (char c : text) bytes_ += (c == '"') ? '\'' : c;
  bytes_ += '"';
}

void RecordWriter::Number(int64_t value) {
  Separate();
  bytes_ += std::to_string(value);
}

void RecordWriter::EndRecord() {
  bytes_ += "\r\n";
  recordStarted_ = false;
}

}  // namespace kav
