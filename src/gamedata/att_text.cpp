#include "gamedata/att_text.h"

#include <algorithm>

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

  // Every pose line read on its own, as the game reads a line; the game's reading of the file ends
  // at the first line whose reading stops.
  for (int32_t pose = 0; pose < file.poseLines_; ++pose) {
    const std::string& text = file.lines_[static_cast<size_t>(pose)].text;
    if (text.find('\n') != std::string::npos) file.lineFeedsAlone_ = true;
    file.pieces_[pose] = CountPieces(text);
    ATTLineRead read = ReadATTLine(text);
    file.numbers_[pose] = std::move(read.Numbers);
    if (read.Fault && !file.stop_) file.stop_ = ReadStop{pose, *read.Fault, std::move(read.FaultPiece)};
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

PosePoints ATTText::GamePoints() const {
  PosePoints points = Points();
  if (stop_) {
    for (int32_t pose = stop_->Pose + 1; pose < kATTPoses; ++pose) {
      for (ATTPoint& point : points[pose]) point = {};
    }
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
  auto shown = [&](int32_t pose) {
    std::vector<ATTPoint> fitted = points[pose];
    fitted.resize(count);
    return fitted;
  };
  std::vector<Line> written;
  written.reserve(lines_.size() + kATTPoses);
  for (int32_t pose = 0; pose < poseLines_; ++pose) {
    if (shown(pose) == read[pose]) {
      written.push_back(lines_[static_cast<size_t>(pose)]);
      continue;
    }
    // Only this line changes: its points, then the further numbers it held.
    std::vector<int16_t> extra;
    if (numbers_[pose].size() > 2 * count)
      extra.assign(numbers_[pose].begin() + static_cast<std::ptrdiff_t>(2 * count), numbers_[pose].end());
    written.push_back({FormatLine(shown(pose), extra), "\r\n"});
  }
  // The missing pose lines, when a pose of theirs has points now.
  bool missingChanged = false;
  for (int32_t pose = poseLines_; pose < kATTPoses; ++pose) missingChanged = missingChanged || shown(pose) != read[pose];
  if (missingChanged) {
    for (int32_t pose = poseLines_; pose < kATTPoses; ++pose) written.push_back({FormatLine(shown(pose)), "\r\n"});
  }
  for (size_t i = static_cast<size_t>(poseLines_); i < lines_.size(); ++i) written.push_back(lines_[i]);

  std::string bytes;
  for (size_t i = 0; i < written.size(); ++i) {
    bytes += written[i].text;
    // Only the file's last line may go without an end.
    bytes += written[i].end.empty() && i + 1 < written.size() ? std::string("\r\n") : written[i].end;
  }
  return bytes;
}

std::string ATTText::WithCrLfLineEnds(std::string_view bytes) {
  std::string converted;
  converted.reserve(bytes.size() + bytes.size() / 8);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      converted += "\r\n";
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      converted += "\r\n";
    } else {
      converted += c;
    }
  }
  return converted;
}

}  // namespace kav
