// One attachment file as text, for editing its points: every line's own bytes and line end, the
// numbers the game reads from the 16 pose lines, and writing the file back with new points so
// that a line whose points did not change keeps its bytes. Reading never fails: the numbers are
// those ParseATTText gives (what the game draws from), the lines are kept whatever they hold.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

// The poses of a part: one line of its attachment file each.
inline constexpr int32_t kATTPoses = 16;

struct ATTPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const ATTPoint&) const = default;
};

// The points of every pose of one file: PosePoints[pose][point], ATTPointCount(part) points each.
using PosePoints = std::array<std::vector<ATTPoint>, kATTPoses>;

class ATTText {
 public:
  // The text of part `part`'s file (game part number 0..16) from its bytes, at most
  // kMaxATTFileBytes of them (the reader refuses larger files before this is reached). Lines end at
  // a carriage return or a CR LF pair as the game reads them; the pose lines are the first 16
  // before the end or before the first empty or all-space line. Everything after them (the empty
  // line, a 17th line, stray bytes) is kept as it is.
  static ATTText Read(std::string_view bytes, int32_t part);

  int32_t Part() const { return part_; }
  // The points the game reads for every pose: point k is the line's numbers 2k and 2k + 1, 0 where
  // the line or the number is missing (or where the game's read stopped before it).
  PosePoints Points() const;
  // How many of the 16 pose lines the file has, and how many numbers a pose's line holds.
  int32_t PoseLineCount() const { return poseLines_; }
  int32_t NumbersOnLine(int32_t pose) const;
  // True when the pose's line is there and holds a number for every point.
  bool PoseComplete(int32_t pose) const;

  // The file's bytes with `points` put in. A pose line that is complete and whose points equal
  // those read keeps its bytes and line end (a last line without an end gets CR LF when lines
  // follow it now); any other pose line, also a missing one, is written as its numbers in decimal
  // separated by single spaces and ended by CR LF: the points, then any further numbers the line
  // held. The lines after the pose lines follow unchanged. Writing the points read gives the bytes
  // read whenever every pose line is complete.
  std::string Write(const PosePoints& points) const;

  // The pose line of `points` as Write writes a changed line, without its line end.
  static std::string FormatLine(const std::vector<ATTPoint>& points, const std::vector<int16_t>& extra = {});

 private:
  struct Line {
    std::string text;
    std::string end;  // "\r", "\r\n" or "" (the last line of a file without a line end)
  };
  int32_t part_ = 0;
  std::vector<Line> lines_;
  int32_t poseLines_ = 0;
  // Per pose line: the numbers the game read from it, and how many pieces it has.
  std::array<std::vector<int16_t>, kATTPoses> numbers_{};
  std::array<int32_t, kATTPoses> pieces_{};
};

}  // namespace kav
