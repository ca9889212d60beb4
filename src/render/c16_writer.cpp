/*
 * Packs colours into 16-bit pixels and turns pixel grids into a sprite file in stages: rows become
 * run words, a layout pass assigns the offsets, and a sequential writer emits the index and the
 * runs. The writer never seeks, so the layout and the writing must walk the same images and rows
 * in the same order. Too many images or too large an offset stops the work before the disk is
 * touched.
 */
#include "render/c16_writer.h"
#include "render/c16_reader.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "core/atomic_file.h"

namespace kav {

namespace {

constexpr int32_t kMaxSide = std::numeric_limits<int16_t>::max();
constexpr size_t kMaxImages = static_cast<size_t>(std::numeric_limits<int16_t>::max());
constexpr size_t kMaxOffset = static_cast<size_t>(std::numeric_limits<int32_t>::max());

int32_t Channel(int32_t v) { return std::clamp(v, 0, 255); }

// Little-endian numbers written into a buffer of the file's final size.
class ByteWriter {
 public:
  // The writes below are not bounds-checked, so the size must cover every byte written.
  explicit ByteWriter(size_t size) : bytes_(size, '\0') {}
  void U16(uint16_t v) {
    bytes_[pos_++] = static_cast<char>(v & 0xFF);
    bytes_[pos_++] = static_cast<char>(v >> 8);
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[pos_++] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

size_t RecordSize(const C16ImageRuns& image) {
  // The height test keeps a height of 0 from turning -1 into a huge unsigned size. A height of 3
  // gives 8 + 4 * 2 = 16 bytes.
  return kC16RecordFixedSize + (image.Height > 1 ? 4 * static_cast<size_t>(image.Height - 1) : 0);
}

size_t RunBytes(const C16ImageRuns& image) {
  size_t bytes = 0;
  for (const auto& row : image.Rows) bytes += 2 * row.size();
  return bytes;
}

}  // namespace

uint16_t PackPixel565(int32_t r, int32_t g, int32_t b) {
  // For example, 255, 128, 8 packs as 31, 32, 1, which is 0xFC01.
  return static_cast<uint16_t>(((Channel(r) >> 3) << 11) | ((Channel(g) >> 2) << 5) | (Channel(b) >> 3));
}

uint16_t PackPixel555(int32_t r, int32_t g, int32_t b) {
  return static_cast<uint16_t>(((Channel(r) >> 3) << 10) | ((Channel(g) >> 3) << 5) | (Channel(b) >> 3));
}

uint16_t PackPixel(uint32_t flags, int32_t r, int32_t g, int32_t b) {
  return (flags & 1u) ? PackPixel565(r, g, b) : PackPixel555(r, g, b);
}

std::vector<uint16_t> EncodeC16Row(std::span<const C16Cell> row) {
  std::vector<uint16_t> words;
  size_t i = 0;
  while (i < row.size()) {
    const bool colour = row[i].has_value();
    size_t j = i;
    while (j < row.size() && row[j].has_value() == colour && j - i < kC16MaxRun) ++j;
    const uint16_t n = static_cast<uint16_t>(j - i);
    // Three coloured pixels give tag 7, two transparent ones tag 4. The run is at least one pixel
    // long, so no tag here is 0, the value that closes a row.
    words.push_back(static_cast<uint16_t>((n << 1) | (colour ? 1u : 0u)));
    if (colour)
      for (size_t k = i; k < j; ++k) words.push_back(*row[k]);
    i = j;
  }
  return words;
}

std::optional<C16ImageRuns> EncodeC16Image(const C16Grid& grid) {
  if (grid.Width < 0 || grid.Height < 0 || grid.Width > kMaxSide || grid.Height > kMaxSide) return std::nullopt;
  const size_t width = static_cast<size_t>(grid.Width);
  // The subspan calls below rely on this match, as they do not check their range.
  if (grid.Cells.size() != width * static_cast<size_t>(grid.Height)) return std::nullopt;

  C16ImageRuns image;
  image.Width = static_cast<int16_t>(grid.Width);
  image.Height = static_cast<int16_t>(grid.Height);
  image.Rows.reserve(static_cast<size_t>(grid.Height));
  std::span<const C16Cell> cells(grid.Cells);
  for (int32_t y = 0; y < grid.Height; ++y) {
    std::vector<uint16_t> words = EncodeC16Row(cells.subspan(static_cast<size_t>(y) * width, width));
    // A row of width 0 consists of this word alone.
    words.push_back(0);
    image.Rows.push_back(std::move(words));
  }
  return image;
}

C16FileLayout LayoutC16File(std::span<const C16ImageRuns> images) {
  C16FileLayout layout;
  size_t pos = kC16HeaderSize;
  for (const C16ImageRuns& image : images) {
    layout.RecordOffsets.push_back(pos);
    pos += RecordSize(image);
  }
  // Run data starts only after all records, hence the second pass. One fully coloured 2 x 2 image
  // has its record at 6, row 0 at 18, row 1 at 26 and the terminator at 34, 36 bytes in all.
  for (const C16ImageRuns& image : images) {
    layout.DataOffsets.push_back(pos);
    std::vector<size_t> starts;
    starts.reserve(image.Rows.size());
    for (const auto& row : image.Rows) {
      starts.push_back(pos);
      pos += 2 * row.size();
    }
    layout.RowStarts.push_back(std::move(starts));
  }
  layout.TerminatorOffset = pos;
  layout.Size = pos + 2;
  return layout;
}

std::optional<std::string> C16FileBytes(uint32_t flags, std::span<const C16ImageRuns> images) {
  // The count is read back as a signed 16-bit number, so 32768 images would appear as a negative
  // count.
  if (images.size() > kMaxImages) return std::nullopt;
  const C16FileLayout layout = LayoutC16File(images);
  // Every offset a record holds lies before the terminator.
  if (layout.TerminatorOffset > kMaxOffset) return std::nullopt;

  ByteWriter out(layout.Size);
  out.U32(flags);
  out.U16(static_cast<uint16_t>(images.size()));
  for (size_t i = 0; i < images.size(); ++i) {
    const C16ImageRuns& image = images[i];
    out.U32(static_cast<uint32_t>(layout.DataOffsets[i]));
    out.U16(static_cast<uint16_t>(image.Width));
    out.U16(static_cast<uint16_t>(image.Height));
    const size_t dataEnd = layout.DataOffsets[i] + RunBytes(image);
    const std::vector<size_t>& starts = layout.RowStarts[i];
    // Height decides how many offsets are written, exactly as in RecordSize; a different number
    // would shift the runs away from their recorded offsets.
    for (int32_t k = 1; k < image.Height; ++k) {
      const size_t row = static_cast<size_t>(k);
      out.U32(static_cast<uint32_t>(row < starts.size() ? starts[row] : dataEnd));
    }
  }
  // Rows beyond Height have no offset in the index but are still written, because the layout
  // counted their bytes.
  for (const C16ImageRuns& image : images)
    for (const auto& row : image.Rows)
      for (uint16_t word : row) out.U16(word);
  out.U16(0);
  return out.Take();
}

bool WriteC16File(const std::filesystem::path& file, uint32_t flags, std::span<const C16ImageRuns> images,
                  ErrorCode& error) {
  std::optional<std::string> bytes = C16FileBytes(flags, images);
  if (!bytes) {
    error = ErrorCode::Overflow;
    return false;
  }
  std::error_code ec;
  if (!WriteFileAtomically(file, *bytes, ec)) {
    error = ErrorFromSystem(ec);
    return false;
  }
  return true;
}

}  // namespace kav
