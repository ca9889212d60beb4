/*
 * Turns the attachment index, the attachment element table and the failure list into little-endian
 * byte strings and back, and saves and loads those bytes as files. A save builds its complete byte
 * string in memory first, then passes it to WriteFileAtomically. A load checks sizes and counts
 * against the bytes present before it allocates for them. The element table and the failure list
 * are decoded into a fresh object that is moved to the caller's only after full success; the index
 * is decoded in place once its length is known to suffice. The functions share no mutable state,
 * so calls need no particular order.
 */
#include "gamedata/att_cache.h"

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "core/atomic_file.h"
#include "core/platform_files.h"

namespace kav {

namespace {

constexpr int kDimensions = 4;

// Does no bounds check: the caller must know that four bytes exist from `at`. Bytes 01 02 00 00
// give 513.
int32_t ReadInt32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  // Starts at the highest byte so that each shift makes room for the next lower one. The unsigned
  // cast keeps a byte such as 0xFF from sign-extending over the bits already gathered.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return static_cast<int32_t>(value);
}

void AppendInt32(std::string& out, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

int16_t ReadInt16(const char* at) {
  const auto low = static_cast<unsigned char>(at[0]);
  const auto high = static_cast<unsigned char>(at[1]);
  // Joined as unsigned, then reinterpreted as signed: bytes FE FF become 0xFFFE, which is -2.
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

void WriteInt16(char* at, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  at[0] = static_cast<char>(bits & 0xFF);
  at[1] = static_cast<char>(bits >> 8);
}

// 16-bit elements from little-endian bytes, and back; a plain copy on a little-endian machine.
void ElementsFromBytes(const char* bytes, int16_t* values, size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    // An empty vector may give a null data pointer, which memcpy must not receive even for zero
    // bytes.
    if (count != 0) std::memcpy(values, bytes, count * sizeof(int16_t));
  } else {
    for (size_t i = 0; i < count; ++i) values[i] = ReadInt16(bytes + 2 * i);
  }
}

void ElementsToBytes(const int16_t* values, char* bytes, size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    if (count != 0) std::memcpy(bytes, values, count * sizeof(int16_t));
  } else {
    for (size_t i = 0; i < count; ++i) WriteInt16(bytes + 2 * i, values[i]);
  }
}

constexpr std::string_view kFailuresMark = "KavATTF1";

// The length counts the text's bytes without its own four, so "abc" takes seven bytes.
void AppendText(std::string& out, const std::string& text) {
  AppendInt32(out, static_cast<int32_t>(static_cast<uint32_t>(text.size())));
  out += text;
}

// A length-counted text at `at` (which moves past it); false when the bytes left cannot hold it.
bool ReadText(std::string_view bytes, size_t& at, std::string& text) {
  // `at` never passes the end, so this subtraction cannot wrap around. Comparing with the bytes
  // left also avoids the overflow that `at + length` could have.
  if (bytes.size() - at < 4) return false;
  // Taken as unsigned, so a length with its top bit set is a huge number that fails the check
  // below, not a negative one.
  const auto length = static_cast<uint32_t>(ReadInt32(bytes, at));
  at += 4;
  if (bytes.size() - at < length) return false;
  text.assign(bytes.substr(at, length));
  at += length;
  return true;
}

size_t IndexOffset(int breed, int digit, int age) {
  // The breed varies fastest and the age slowest. Breed 2, digit 3, age 1 lies at 2 x (2 + 78 +
  // 260) = byte 680.
  return 2 * static_cast<size_t>(breed + kBreedLetters * digit + kBreedLetters * kSpeciesDigits * age);
}

// A file opened for reading, or not opened at all.
class InputFile {
 public:
  explicit InputFile(const std::filesystem::path& file) {
    std::error_code error;
    // The error is dropped here, so a caller learns of a failed open only through IsOpen.
    file_ = platform::InputFile::Open(file, error);
  }

  bool IsOpen() const { return file_.IsOpen(); }

  std::optional<uint64_t> Length() const { return file_.RegularFileSize(); }

  // Reads exactly `size` bytes; false at the end of the file or on a read error.
  bool ReadExactly(char* into, size_t size) {
    size_t done = 0;
    std::error_code error;
    // One Read may deliver fewer bytes than asked for, so the loop continues behind what has
    // arrived. A size of 0 succeeds without reading.
    while (done < size) {
      std::optional<size_t> n = file_.Read(into + done, size - done, error);
      // A read of 0 bytes is the end of the file; without this test a file that is too short would
      // keep the loop running forever.
      if (!n || *n == 0) return false;
      done += *n;
    }
    return true;
  }

 private:
  platform::InputFile file_;
};

}  // namespace

std::string ATTIndexBytes(const ATTIndexTable& index) {
  std::string bytes(kATTIndexFileSize, '\0');
  for (int breed = 0; breed < kBreedLetters; ++breed)
    for (int digit = 0; digit < kSpeciesDigits; ++digit)
      for (int age = 0; age < kAgeDigits; ++age)
        WriteInt16(bytes.data() + IndexOffset(breed, digit, age), index[breed][digit][age]);
  return bytes;
}

bool ATTIndexFromBytes(std::string_view bytes, ATTIndexTable& index) {
  // This one check covers every read below: the last entry (25, 9, 9) starts at byte 5,198 and
  // ends at 5,200.
  if (bytes.size() < kATTIndexFileSize) return false;
  for (int breed = 0; breed < kBreedLetters; ++breed)
    for (int digit = 0; digit < kSpeciesDigits; ++digit)
      for (int age = 0; age < kAgeDigits; ++age)
        index[breed][digit][age] = ReadInt16(bytes.data() + IndexOffset(breed, digit, age));
  return true;
}

std::optional<std::string> ATTsBytes(const ATTTable& atts) {
  if (atts.Empty()) return std::nullopt;
  const std::vector<int16_t>& values = atts.Values();
  std::string bytes;
  bytes.reserve(kATTsHeaderSize + 2 * values.size());
  for (int d = 0; d < kDimensions; ++d) AppendInt32(bytes, atts.Bound(d));
  // The four bounds have filled the 16 header bytes by now; growing the string once lets the
  // elements be written straight into place behind them.
  bytes.resize(kATTsHeaderSize + 2 * values.size());
  ElementsToBytes(values.data(), bytes.data() + kATTsHeaderSize, values.size());
  return bytes;
}

// Bounds 1, 2, 0, 3 mean extents 2, 3, 1, 4, so the count grows 2, 6, 6, 24. With 48 bytes
// available, room is 24 and the result is 24; with 47, room is 23 and the last step fails because
// 6 > 23 / 4.
std::optional<size_t> ATTsElementCount(std::string_view header, uint64_t available) {
  if (header.size() < kATTsHeaderSize) return std::nullopt;
  const uint64_t room = available / 2;
  uint64_t count = 1;
  for (int d = 0; d < kDimensions; ++d) {
    const int32_t bound = ReadInt32(header, 4 * static_cast<size_t>(d));
    // Besides being no valid upper bound, -1 would give an extent of 0 and a division by zero
    // below.
    if (bound < 0) return std::nullopt;
    // count <= room <= 2^63 and extent <= 2^31: test before multiplying, so nothing overflows.
    const uint64_t extent = static_cast<uint64_t>(bound) + 1;
    if (count > room / extent) return std::nullopt;
    count *= extent;
  }
  return static_cast<size_t>(count);
}

bool ATTsFromBytes(std::string_view bytes, ATTTable& atts) {
  if (bytes.size() < kATTsHeaderSize) return false;
  std::optional<size_t> count = ATTsElementCount(bytes.substr(0, kATTsHeaderSize), bytes.size() - kATTsHeaderSize);
  if (!count) return false;
  ATTTable fresh;
  if (!fresh.Redim(ReadInt32(bytes, 0), ReadInt32(bytes, 4), ReadInt32(bytes, 8), ReadInt32(bytes, 12))) return false;
  // Relies on Redim having sized the values for the same four bounds that produced the count.
  ElementsFromBytes(bytes.data() + kATTsHeaderSize, fresh.MutableValues().data(), *count);
  atts = std::move(fresh);
  return true;
}

std::string ATTFailuresBytes(const std::vector<ATTFileFailure>& failures) {
  std::string bytes(kFailuresMark);
  AppendInt32(bytes, static_cast<int32_t>(static_cast<uint32_t>(failures.size())));
  for (const ATTFileFailure& failure : failures) {
    AppendText(bytes, failure.Path);
    AppendText(bytes, failure.Problem);
  }
  return bytes;
}

bool ATTFailuresFromBytes(std::string_view bytes, std::vector<ATTFileFailure>& failures) {
  if (bytes.size() < kFailuresMark.size() + 4 || bytes.substr(0, kFailuresMark.size()) != kFailuresMark) return false;
  size_t at = kFailuresMark.size();
  // In a file of 28 bytes, 16 remain after the mark and the count, so a count above 2 is refused
  // below.
  const auto count = static_cast<uint32_t>(ReadInt32(bytes, at));
  at += 4;
  // Each entry takes at least its two lengths: a count the bytes cannot hold allocates nothing.
  if (count > (bytes.size() - at) / 8) return false;
  std::vector<ATTFileFailure> read(count);
  for (ATTFileFailure& failure : read) {
    if (!ReadText(bytes, at, failure.Path) || !ReadText(bytes, at, failure.Problem)) return false;
  }
  if (at != bytes.size()) return false;
  failures = std::move(read);
  return true;
}

bool SaveArray(const std::filesystem::path& file, const ATTIndexTable& index) {
  std::error_code error;
  return WriteFileAtomically(file, ATTIndexBytes(index), error);
}

bool LoadArray(const std::filesystem::path& file, ATTIndexTable& index) {
  InputFile in(file);
  if (!in.IsOpen()) return false;
  std::string bytes(kATTIndexFileSize, '\0');
  // A short file already fails here, so the decoder below always receives the full length.
  if (!in.ReadExactly(bytes.data(), bytes.size())) return false;
  return ATTIndexFromBytes(bytes, index);
}

bool SaveArray4D(const std::filesystem::path& file, const ATTTable& atts) {
  std::optional<std::string> bytes = ATTsBytes(atts);
  // A table without dimensions yields no bytes; returning here leaves a file already at that path
  // untouched.
  if (!bytes) return false;
  std::error_code error;
  return WriteFileAtomically(file, *bytes, error);
}

// Does the work of ATTsFromBytes directly on the file: on a little-endian machine the elements are
// read straight into the new table, without a second copy of them in memory.
bool LoadArray4D(const std::filesystem::path& file, ATTTable& atts) {
  InputFile in(file);
  if (!in.IsOpen()) return false;
  std::optional<uint64_t> length = in.Length();
  if (!length || *length < kATTsHeaderSize) return false;
  std::array<char, kATTsHeaderSize> header{};
  if (!in.ReadExactly(header.data(), header.size())) return false;
  const std::string_view headerBytes(header.data(), header.size());
  // The bounds must fit the file before a single element is allocated for them.
  std::optional<size_t> count = ATTsElementCount(headerBytes, *length - kATTsHeaderSize);
  if (!count) return false;

  ATTTable fresh;
  if (!fresh.Redim(ReadInt32(headerBytes, 0), ReadInt32(headerBytes, 4), ReadInt32(headerBytes, 8),
                   ReadInt32(headerBytes, 12)))
    return false;
  std::vector<int16_t>& values = fresh.MutableValues();
  if constexpr (std::endian::native == std::endian::little) {
    // The length was taken earlier, so a file that has shrunk since then fails here, with the
    // caller's table still unchanged.
    if (!in.ReadExactly(reinterpret_cast<char*>(values.data()), *count * sizeof(int16_t))) return false;
  } else {
    std::string bytes(*count * sizeof(int16_t), '\0');
    if (!in.ReadExactly(bytes.data(), bytes.size())) return false;
    ElementsFromBytes(bytes.data(), values.data(), *count);
  }
  atts = std::move(fresh);
  return true;
}

bool SaveATTFailures(const std::filesystem::path& file, const std::vector<ATTFileFailure>& failures) {
  const std::string bytes = ATTFailuresBytes(failures);
  // The same limit as in LoadATTFailures, so a list that was saved is not refused for its size
  // when loaded.
  if (bytes.size() > kMaxATTFailuresFileBytes) return false;
  std::error_code error;
  return WriteFileAtomically(file, bytes, error);
}

bool LoadATTFailures(const std::filesystem::path& file, std::vector<ATTFileFailure>& failures) {
  InputFile in(file);
  if (!in.IsOpen()) return false;
  std::optional<uint64_t> length = in.Length();
  // Tested before the buffer is allocated, since its size comes from the file's length. An empty
  // file passes here and is refused later for lacking the mark.
  if (!length || *length > kMaxATTFailuresFileBytes) return false;
  std::string bytes(static_cast<size_t>(*length), '\0');
  if (!in.ReadExactly(bytes.data(), bytes.size())) return false;
  return ATTFailuresFromBytes(bytes, failures);
}

}  // namespace kav
