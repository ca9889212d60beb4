// The record text files the program keeps in its folder ("positions.txt", "breeds.txt",
// "ZOrder.txt", "pigments.txt", "det_breed.txt"): one record per line, fields separated by
// commas, texts in double quotes, numbers in plain decimal, every record ended by CR LF.
//
// RecordReader takes a whole file's text at once and hands out its fields in order. Fields are
// separated by commas or line ends; blanks before a field are skipped; a field that starts with
// a double quote runs to the next double quote (commas and line ends inside are kept, the quotes
// are dropped, anything between the closing quote and the next separator is ignored); any other
// field runs to the next comma or line end, without its trailing blanks. A read that fails keeps
// failing, and Error() tells why: 62 "Input past end of file" when the text ends before the
// field (a record cut short, or a quote that never closes), 13 "Type mismatch" for a number
// field that holds no number, 6 "Overflow" for a number too large for its use.
//
// RecordWriter builds such a file in memory. There is no escape for a double quote inside a
// text: the writer puts an apostrophe in its place, so the file always reads back as the same
// fields.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/errors.h"

namespace kav {

class RecordReader {
 public:
  explicit RecordReader(std::string text);

  // Reads the whole file. Nothing when it cannot be read, with the reason in `error`:
  // 53 "File not found" for a missing file, else the system's reason (75, 70, 7...).
  static std::optional<RecordReader> Open(const std::filesystem::path& file, ErrorCode& error);

  // The next field as text.
  bool ReadTextField(std::string& field);
  // The next field as a number: an optional sign, digits and an optional fraction (".5" and
  // "3." count); nothing else may stand in the field but blanks around it.
  bool ReadNumberField(double& value);
  // A number field rounded to a whole number, halves to the even one; 6 "Overflow" when it does
  // not fit 32 bits.
  bool ReadInt32Field(int32_t& value);

  // True when only blanks and line ends are left (they are skipped). Called before each record.
  bool AtEnd();

  bool Failed() const { return failed_; }
  // Why the first failed read failed; meaningful only when Failed().
  ErrorCode Error() const { return error_; }

 private:
  bool ReadRawField(std::string& field, bool& quoted);
  bool Fail(ErrorCode code);
  void SkipBlanks();
  void SkipSeparator();

  std::string text_;
  size_t pos_ = 0;
  bool failed_ = false;
  ErrorCode error_ = ErrorCode::InputPastEndOfFile;
};

// True when `text` is a number as a record file writes one (see ReadNumberField), without blanks.
bool IsRecordNumber(std::string_view text);

class RecordWriter {
 public:
  // A text field in double quotes; a double quote inside becomes an apostrophe.
  void Text(std::string_view text);
  // A number field in decimal, with a minus sign when negative.
  void Number(int64_t value);
  // Ends the record with CR LF.
  void EndRecord();

  const std::string& Bytes() const { return bytes_; }

 private:
  void Separate();

  std::string bytes_;
  bool recordStarted_ = false;
};

}  // namespace kav
