#include "support/c16_builder.h"

#include <fstream>
#include <stdexcept>

namespace kavtest {

namespace {

int Channel(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

void AppendU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void AppendU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

uint16_t Pixel565(int r, int g, int b) {
  return static_cast<uint16_t>(((Channel(r) >> 3) << 11) | ((Channel(g) >> 2) << 5) | (Channel(b) >> 3));
}

uint16_t Pixel555(int r, int g, int b) {
  return static_cast<uint16_t>(((Channel(r) >> 3) << 10) | ((Channel(g) >> 3) << 5) | (Channel(b) >> 3));
}

std::vector<uint16_t> EncodeRow(const std::vector<PixelCell>& row) {
  std::vector<uint16_t> words;
  size_t i = 0;
  while (i < row.size()) {
    size_t j = i;
    bool colour = row[i].has_value();
    while (j < row.size() && row[j].has_value() == colour && j - i < 0x7FFF) ++j;
    uint16_t n = static_cast<uint16_t>(j - i);
    words.push_back(static_cast<uint16_t>((n << 1) | (colour ? 1 : 0)));
    if (colour)
      for (size_t k = i; k < j; ++k) words.push_back(*row[k]);
    i = j;
  }
  return words;
}

C16Builder& C16Builder::AddImage(const PixelRows& rows) {
  Image image;
  image.height = static_cast<int16_t>(rows.size());
  image.width = rows.empty() ? 0 : static_cast<int16_t>(rows[0].size());
  for (const auto& row : rows) {
    if (row.size() != rows[0].size()) throw std::invalid_argument("rows of an image differ in width");
    std::vector<uint16_t> words = EncodeRow(row);
    words.push_back(0);
    image.rows.push_back(std::move(words));
  }
  images_.push_back(std::move(image));
  return *this;
}

C16Builder& C16Builder::AddRawImage(int16_t width, int16_t height, std::vector<std::vector<uint16_t>> rowWords) {
  images_.push_back(Image{width, height, std::move(rowWords)});
  return *this;
}

C16Layout C16Builder::Layout() const {
  C16Layout layout;
  size_t pos = 6;
  for (const Image& image : images_) {
    layout.RecordOffsets.push_back(pos);
    pos += 8 + (image.height > 1 ? 4 * static_cast<size_t>(image.height - 1) : 0);
  }
  for (const Image& image : images_) {
    layout.DataOffsets.push_back(pos);
    std::vector<size_t> starts;
    for (const auto& row : image.rows) {
      starts.push_back(pos);
      pos += 2 * row.size();
    }
    layout.RowStarts.push_back(std::move(starts));
  }
  layout.TerminatorOffset = pos;
  layout.Size = pos + 2;
  return layout;
}

std::string C16Builder::Bytes() const {
  C16Layout layout = Layout();
  std::string out;
  out.reserve(layout.Size);
  AppendU32(out, flags_);
  AppendU16(out, static_cast<uint16_t>(images_.size()));
  for (size_t i = 0; i < images_.size(); ++i) {
    const Image& image = images_[i];
    AppendU32(out, static_cast<uint32_t>(layout.DataOffsets[i]));
    AppendU16(out, static_cast<uint16_t>(image.width));
    AppendU16(out, static_cast<uint16_t>(image.height));
    size_t dataEnd = layout.DataOffsets[i];
    for (const auto& row : image.rows) dataEnd += 2 * row.size();
    for (int k = 1; k < image.height; ++k) {
      size_t at = static_cast<size_t>(k) < layout.RowStarts[i].size() ? layout.RowStarts[i][k] : dataEnd;
      AppendU32(out, static_cast<uint32_t>(at));
    }
  }
  for (const Image& image : images_)
    for (const auto& row : image.rows)
      for (uint16_t word : row) AppendU16(out, word);
  AppendU16(out, 0);
  return out;
}

std::filesystem::path C16Builder::WriteTo(const std::filesystem::path& file) const {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  std::string bytes = Bytes();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

std::span<const uint8_t> ByteSpan(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

void PutU16(std::string& bytes, size_t offset, uint16_t value) {
  bytes.at(offset) = static_cast<char>(value & 0xFF);
  bytes.at(offset + 1) = static_cast<char>(value >> 8);
}

void PutU32(std::string& bytes, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string Truncated(const std::string& bytes, size_t length) { return bytes.substr(0, length); }

}  // namespace kavtest
