// One attachment file as text, for editing its points: every line's own bytes and line end, the
// numbers each of the 16 pose lines holds, where the game's reader stops, and writing the file
// back with new points so that every line whose points did not change keeps its bytes, whatever it
// holds. Reading never fails: the lines are kept whatever they hold.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"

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
  // Where the game's reader stops inside the pose lines: the pose whose line holds the fault, the
  // error (ReadATTLine) and the piece it stopped at, shown as a message may show it.
  struct ReadStop {
    int32_t Pose = 0;
    ErrorCode Error = ErrorCode::Overflow;
    std::string Piece;
  };

  // The text of part `part`'s file (game part number 0..16) from its bytes, at most
  // kMaxATTFileBytes of them (the reader refuses larger files before this is reached). Lines end at
  // a carriage return or a CR LF pair as the game reads them; the pose lines are the first 16
  // before the end or before the first empty or all-space line. Everything after them (the empty
  // line, a 17th line, stray bytes) is kept as it is.
  static ATTText Read(std::string_view bytes, int32_t part);

  int32_t Part() const { return part_; }
  // The points each pose line holds, its line read on its own as the game reads a line (ReadATTLine):
  // point k is the line's numbers 2k and 2k + 1, 0 where the line or the number is missing or
  // where the line's own reading stopped before it. These are what the game draws as long as its
  // reading does not stop (GameStop); a fault stops it for the whole file.
  PosePoints Points() const;
  // Where the game's reading of the file stops inside the pose lines, if it does.
  const std::optional<ReadStop>& GameStop() const { return stop_; }
  // The points the game draws: Points() up to the pose where its reading stops, 0 after it.
  PosePoints GamePoints() const;
  // How many of the 16 pose lines the file has, and how many pieces (numbers or not) a pose's line holds.
  int32_t PoseLineCount() const { return poseLines_; }
  int32_t NumbersOnLine(int32_t pose) const;
  // True when the pose's line is there and holds a piece for every number its points need.
  bool PoseComplete(int32_t pose) const;
  // True when a pose line holds a line feed that no carriage return comes before: a file with LF
  // line ends (or some of them), which the game reads as one line where a text editor shows many.
  bool LineFeedsAlone() const { return lineFeedsAlone_; }

  // The file's bytes with `points` put in. A pose line whose points equal those read keeps its
  // bytes and line end, whatever it holds (a damaged line too); a changed one is written alone, as
  // its numbers in decimal separated by single spaces and ended by CR LF: the points, then any
  // further numbers the line held. Missing pose lines are written (as the points given, ended by
  // CR LF) only when one of their poses changed; the lines after the pose lines follow unchanged.
  // A last line without a line end gets CR LF when lines follow it now. Writing the points read
  // gives the bytes read, whatever they are.
  std::string Write(const PosePoints& points) const;

  // The pose line of `points` as Write writes a changed line, without its line end.
  static std::string FormatLine(const std::vector<ATTPoint>& points, const std::vector<int16_t>& extra = {});

  // The bytes with every line end (a CR LF pair, a carriage return or a line feed alone) made a CR
  // LF pair: what "Convert to CR LF line ends" writes. Nothing else changes.
  static std::string WithCrLfLineEnds(std::string_view bytes);

 private:
  struct Line {
    std::string text;
    std::string end;  // "\r", "\r\n" or "" (the last line of a file without a line end)
  };
  int32_t part_ = 0;
  std::vector<Line> lines_;
  int32_t poseLines_ = 0;
  bool lineFeedsAlone_ = false;
  std::optional<ReadStop> stop_;
  // Per pose line: the numbers its own reading gives, and how many pieces it has.
  std::array<std::vector<int16_t>, kATTPoses> numbers_{};
  std::array<int32_t, kATTPoses> pieces_{};
};

}  // namespace kav
