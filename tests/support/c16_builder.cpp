/*
 * Collects encoded images in the order they are added and turns them into a sprite file's bytes
 * only when asked. Drawn grids pass through the program's encoder, while raw words go into the
 * list as given, so a test can hold encodings the encoder would not choose. The free helpers then
 * view, overwrite or shorten the finished bytes.
 */
#include "support/c16_builder.h"

#include <fstream>
#include <stdexcept>

namespace kavtest {

uint16_t Pixel565(int r, int g, int b) { return kav::PackPixel565(r, g, b); }

uint16_t Pixel555(int r, int g, int b) { return kav::PackPixel555(r, g, b); }

std::vector<uint16_t> EncodeRow(const std::vector<PixelCell>& row) { return kav::EncodeC16Row(row); }

C16Builder& C16Builder::AddImage(const PixelRows& rows) {
  kav::C16Grid grid(rows.empty() ? 0 : static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y) {
    // The grid has the first row's width, so a row of another width must be refused before its
    // cells are copied. The image joins the list only after encoding, so a throw leaves the
    // builder as it was.
    if (rows[y].size() != rows[0].size()) throw std::invalid_argument("rows of an image differ in width");
    for (size_t x = 0; x < rows[y].size(); ++x) grid.At(static_cast<int32_t>(x), static_cast<int32_t>(y)) = rows[y][x];
  }
  std::optional<kav::C16ImageRuns> image = kav::EncodeC16Image(grid);
  if (!image) throw std::invalid_argument("the picture does not fit a sprite file");
  images_.push_back(std::move(*image));
  return *this;
}

C16Builder& C16Builder::AddRawImage(int16_t width, int16_t height, std::vector<std::vector<uint16_t>> rowWords) {
  images_.push_back(kav::C16ImageRuns{width, height, std::move(rowWords)});
  return *this;
}

C16Layout C16Builder::Layout() const { return kav::LayoutC16File(images_); }

std::string C16Builder::Bytes() const {
  std::optional<std::string> bytes = kav::C16FileBytes(flags_, images_);
  if (!bytes) throw std::invalid_argument("the images do not fit a sprite file");
  return *bytes;
}

std::filesystem::path C16Builder::WriteTo(const std::filesystem::path& file) const {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps bytes equal to a line feed from being expanded on Windows.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  std::string bytes = Bytes();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

std::span<const uint8_t> ByteSpan(const std::string& bytes) {
  // The span only points into the string, which must outlive it and stay unchanged in size.
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

void PutU16(std::string& bytes, size_t offset, uint16_t value) {
  // 0x1234 is stored as 34 12. Access through at() throws past the end, so damage never lengthens
  // a file.
  bytes.at(offset) = static_cast<char>(value & 0xFF);
  bytes.at(offset + 1) = static_cast<char>(value >> 8);
}

void PutU32(std::string& bytes, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string Truncated(const std::string& bytes, size_t length) { return bytes.substr(0, length); }

}  // namespace kavtest
