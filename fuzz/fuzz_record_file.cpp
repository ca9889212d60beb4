// The record text reader over any bytes: every read either gives a field or fails with one of
// its errors, reading stops on its own, and a text read from a file survives being written and
// read again (a double quote coming back as an apostrophe).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/record_file.h"

namespace {

bool IsReaderError(kav::ErrorCode code) {
  return code == kav::ErrorCode::InputPastEndOfFile || code == kav::ErrorCode::TypeMismatch ||
         code == kav::ErrorCode::Overflow;
}

void CheckRoundTrip(const std::string& text) {
  kav::RecordWriter writer;
  writer.Text(text);
  writer.Number(-1);
  writer.EndRecord();
  kav::RecordReader reader(writer.Bytes());
  std::string back;
  int32_t number = 0;
  if (!reader.ReadTextField(back) || !reader.ReadInt32Field(number) || number != -1 || !reader.AtEnd())
    __builtin_trap();
  std::string expected = text;
  for (char& c : expected)
    if (c == '"') c = '\'';
  if (back != expected) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the kinds of field read in turn (bit set: number), as the five
  // files mix them.
  const uint8_t plan = data[0];
  kav::RecordReader reader(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  size_t reads = 0;
  while (!reader.AtEnd()) {
    if (++reads > size + 1) __builtin_trap();  // every read moves on by at least one byte
    const bool number = (plan >> (reads % 8)) & 1;
    bool ok;
    if (number) {
      int32_t value = 0;
      ok = reader.ReadInt32Field(value);
    } else {
      std::string text;
      ok = reader.ReadTextField(text);
      if (ok) CheckRoundTrip(text);
    }
    if (!ok) {
      if (!reader.Failed() || !IsReaderError(reader.Error())) __builtin_trap();
      std::string again;
      if (reader.ReadTextField(again)) __builtin_trap();  // a failed reader stays failed
      break;
    }
  }
  return 0;
}
