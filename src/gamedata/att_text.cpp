#include "gamedata/att_text.h"

#include <algorithm>

#include "core/att_table.h"
#include "gamedata/att_files.h"

namespace kav {

namespace {

// The line that starts at `pos` and its end, as the game splits a file: at a carriage return or a
// CR LF pair.
void SplitLine(std::string_view bytes, size_t& pos, std::string& text, std::string& end) {
  size_t stop = bytes.find('\r', pos);
  if (stop == std::string_view::npos) stop = bytes.size();
  text.assign(bytes.substr(pos, stop - pos));
  end.clear();
  pos = stop;
  if (pos < bytes.size()) {
    end += '\r';
    ++pos;
    if (pos < bytes.size() && bytes[pos] == '\n') {
      end += '\n';
      ++pos;
    }
  }
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// The pieces between spaces that the game reads as numbers (empty pieces are skipped).
int32_t CountPieces(std::string_view text) {
  int32_t pieces = 0;
  bool inPiece = false;
  for (char c : text) {
    if (c == ' ') {
      inPiece = false;
    } else if (!inPiece) {
      inPiece = true;
      ++pieces;
    }
  }
  return pieces;
}

}  // namespace

ATTText ATTText::Read(std::string_view bytes, int32_t part) {
  ATTText file;
  file.part_ = part;
  size_t pos = 0;
  bool posesEnded = false;
  while (pos < bytes.size()) {
    Line line;
    SplitLine(bytes, pos, line.text, line.end);
    if (!posesEnded && (IsBlank(line.text) || file.poseLines_ == kATTPoses)) posesEnded = true;
    if (!posesEnded) ++file.poseLines_;
    file.lines_.push_back(std::move(line));
  }

  // The numbers as the game's reader takes them, line by line; where it stops (a number beyond 16
  // bits, more numbers than the table holds) the lines after it give nothing.
  ATTTable scratch;
  scratch.Redim(0);
  const int32_t tablePart = std::clamp(part, 0, ATTTable::kPartBound);
  for (int32_t pose = 0; pose < file.poseLines_; ++pose) {
    const std::string& text = file.lines_[static_cast<size_t>(pose)].text;
    file.pieces_[pose] = CountPieces(text);
    for (int32_t k = 0; k <= ATTTable::kPositionBound; ++k) scratch.Set(0, tablePart, 0, k, 0);
    const std::optional<ErrorCode> fault = ParseATTText(text, scratch, 0, tablePart);
    const int32_t read = std::min(file.pieces_[pose], ATTTable::kPositionBound + 1);
    for (int32_t k = 0; k < read; ++k) file.numbers_[pose].push_back(scratch.Get(0, tablePart, 0, k).value_or(0));
    if (fault) {
      // The game's read ends inside this line: what follows the fault counts 0, and this line and
      // the ones below are not complete (writing them puts in the points shown).
      const size_t kept = std::min(file.numbers_[pose].size(), static_cast<size_t>(2 * ATTPointCount(part)));
      file.numbers_[pose].resize(kept);
      file.pieces_[pose] = 0;
      break;
    }
  }
  return file;
}

int32_t ATTText::NumbersOnLine(int32_t pose) const {
  if (pose < 0 || pose >= poseLines_) return 0;
  return pieces_[pose];
}

bool ATTText::PoseComplete(int32_t pose) const {
  return pose >= 0 && pose < poseLines_ && pieces_[pose] >= 2 * ATTPointCount(part_);
}

PosePoints ATTText::Points() const {
  PosePoints points;
  const int32_t count = ATTPointCount(part_);
  for (int32_t pose = 0; pose < kATTPoses; ++pose) {
    const std::vector<int16_t>& numbers = numbers_[pose];
    auto number = [&](size_t i) { return i < numbers.size() ? int32_t{numbers[i]} : 0; };
    points[pose].resize(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) points[pose][k] = {number(2 * k), number(2 * k + 1)};
  }
  return points;
}

std::string ATTText::FormatLine(const std::vector<ATTPoint>& points, const std::vector<int16_t>& extra) {
  std::string text;
  for (const ATTPoint& point : points) {
    if (!text.empty()) text += ' ';
    text += std::to_string(point.X);
    text += ' ';
    text += std::to_string(point.Y);
  }
  for (int16_t number : extra) {
    if (!text.empty()) text += ' ';
    text += std::to_string(number);
  }
  return text;
}

std::string ATTText::Write(const PosePoints& points) const {
  const PosePoints read = Points();
  const size_t count = static_cast<size_t>(ATTPointCount(part_));
  std::string bytes;
  auto endLine = [&](const std::string& end) { bytes += end.empty() ? std::string("\r\n") : end; };
  for (int32_t pose = 0; pose < kATTPoses; ++pose) {
    const bool last = pose == kATTPoses - 1 && lines_.size() <= static_cast<size_t>(poseLines_);
    if (PoseComplete(pose) && points[pose] == read[pose]) {
      const Line& line = lines_[static_cast<size_t>(pose)];
      bytes += line.text;
      if (last) bytes += line.end;  // the file's very last line keeps even a missing end
      else endLine(line.end);
      continue;
    }
    std::vector<ATTPoint> shown = points[pose];
    shown.resize(count);
    std::vector<int16_t> extra;
    if (pose < poseLines_ && numbers_[pose].size() > 2 * count)
      extra.assign(numbers_[pose].begin() + static_cast<std::ptrdiff_t>(2 * count), numbers_[pose].end());
    bytes += FormatLine(shown, extra);
    bytes += "\r\n";
  }
  for (size_t i = static_cast<size_t>(poseLines_); i < lines_.size(); ++i) {
    bytes += lines_[i].text;
    bytes += lines_[i].end;
  }
  return bytes;
}

}  // namespace kav
