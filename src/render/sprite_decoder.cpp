/*
 * Walks the run-length coded pixels of one sprite image and draws them on a target at a given
 * position. WalkImageRuns reads the tags and cuts runs at row ends; DrawSink receives the colour
 * pieces, colours them through a PixelColourer and passes them on as spans. The entry points
 * differ in where the bytes come from, memory or disk, and come together in DecodeImageRuns.
 * Pixels go to the target while the walk is still running, so an image that fails halfway leaves
 * its first part drawn.
 */
#include "render/sprite_decoder.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "core/file_lookup.h"
#include "render/file_bytes.h"
#include "core/path_text.h"

namespace kav {

namespace {

constexpr int32_t kMaxCoordinate = std::numeric_limits<int32_t>::max();

// Colours each colour run and hands it to the target as one span per row piece.
class DrawSink : public RunSink {
 public:
  DrawSink(PixelTarget& target, int32_t x, int32_t y, PixelColourer& colourer, size_t maxRun)
      : target_(target), x_(x), y_(y), colourer_(colourer), colours_(maxRun) {}

  // The buffer is not checked against count here: the sink relies on being built with a maxRun no
  // smaller than the longest piece the walk hands over.
  bool ColourRun(int32_t row, int32_t column, const uint8_t* pixels, int32_t count) override {
    int32_t made = colourer_.Decode(pixels, count, colours_.data());
    // Drawn before the shortfall is looked at, so the pixels ahead of an overflowing one still
    // appear.
    Put(row, column, made);
    if (made < count) {
      overflow_ = true;
      return false;
    }
    return true;
  }

  bool Overflow() const { return overflow_; }

 private:
  // Pixels whose position would leave the 32-bit coordinate range lie off every picture.
  void Put(int32_t row, int32_t column, int32_t count) {
    // Summed in 64 bits because an x or y near the 32-bit limit plus a column or row would
    // overflow.
    int64_t py = static_cast<int64_t>(y_) + row;
    int64_t px = static_cast<int64_t>(x_) + column;
    if (count <= 0 || py > kMaxCoordinate || px > kMaxCoordinate) return;
    // Pixels that still have a valid column, counting px itself: at px = 2147483647 the room is 1,
    // so a longer span is cut to one pixel.
    int64_t room = kMaxCoordinate - px + 1;
    if (count > room) count = static_cast<int32_t>(room);
    target_.SetPixels(static_cast<int32_t>(px), static_cast<int32_t>(py), colours_.data(), count);
  }

  PixelTarget& target_;
  int32_t x_, y_;
  PixelColourer& colourer_;
  std::vector<uint32_t> colours_;
  bool overflow_ = false;
};

void LogError(LogSink& log, ErrorCode code) { log.dLog(1, ErrorMessage("ShowImageFromDisk", code, false)); }

// Whether the entry describes something to decode; an entry that cannot be decoded is logged.
bool Drawable(const SpriteIndexEntry& entry, LogSink& log) {
  // An empty image is skipped without a log entry; only negative numbers count as an error.
  if (entry.Width == 0 || entry.Height == 0) return false;
  if (entry.Width < 0 || entry.Height < 0 || entry.DataOffset < 0) {
    LogError(log, ErrorCode::InvalidProcedureCall);
    return false;
  }
  return true;
}

// A failed decode is logged and the target still refreshed, so a persistent picture shows the part
// that was drawn.
void Finish(DecodeStatus status, PixelTarget& target, LogSink& log) {
  if (status != DecodeStatus::Complete) LogError(log, DecodeError(status));
  if (target.PersistentImage()) target.Refresh();
}

}  // namespace

RunWalkResult WalkImageRuns(std::span<const uint8_t> runData, int32_t width, int32_t height, RunSink& sink) {
  RunWalkResult result;
  if (width <= 0 || height <= 0) return result;
  const uint8_t* data = runData.data();
  const size_t size = runData.size();
  size_t pos = 0;
  int32_t row = 0, column = 0;
  auto done = [&](RunWalkStatus status) {
    result.Status = status;
    result.BytesUsed = pos;
    result.Row = row;
    result.Column = column;
    return result;
  };

  while (row < height) {
    // pos never passes size, so this unsigned subtraction cannot wrap.
    if (size - pos < 2) return done(RunWalkStatus::OutOfBytes);
    // Bit 0 tells the kind of run and the upper 15 bits its length: bytes 07 00 give tag 7, three
    // colour pixels, while 06 00 gives three transparent ones. A tag of 0 moves on two bytes and
    // draws nothing.
    uint32_t tag = static_cast<uint32_t>(data[pos]) | (static_cast<uint32_t>(data[pos + 1]) << 8);
    pos += 2;
    int32_t length = static_cast<int32_t>(tag >> 1);
    if (tag & 1u) {
      if (length == 0) return done(RunWalkStatus::EmptyColourRun);
      // Whole pixels really there: a run of 10 with 9 bytes left has 4, which are handed over
      // before the shortage is reported.
      int32_t present = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(length), (size - pos) / 2));
      int32_t given = 0;
      while (given < present && row < height) {
        // Runs may cross row ends. With width 10 and column 7, a run of 5 becomes a piece of 3 and
        // then one of 2 at the start of the next row.
        int32_t piece = std::min(present - given, width - column);
        if (!sink.ColourRun(row, column, data + pos + 2 * static_cast<size_t>(given), piece)) {
          // BytesUsed, Row and Column then all point to the start of the refused piece.
          pos += 2 * static_cast<size_t>(given);
          return done(RunWalkStatus::Stopped);
        }
        given += piece;
        column += piece;
        if (column >= width) {
          column = 0;
          ++row;
        }
      }
      pos += 2 * static_cast<size_t>(present);
      // Missing pixels matter only while rows are still open; a run reaching beyond the last row
      // ends the walk as complete.
      if (present < length && row < height) return done(RunWalkStatus::OutOfBytes);
    } else {
      int32_t left = length;
      while (left > 0 && row < height) {
        int32_t piece = std::min(left, width - column);
        sink.TransparentRun(row, column, piece);
        left -= piece;
        column += piece;
        if (column >= width) {
          column = 0;
          ++row;
        }
      }
    }
  }
  return done(RunWalkStatus::Complete);
}

ErrorCode DecodeError(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::OutOfBytes: return ErrorCode::InputPastEndOfFile;
    case DecodeStatus::EmptyColourRun: return ErrorCode::SubscriptOutOfRange;
    case DecodeStatus::Overflow: return ErrorCode::Overflow;
    case DecodeStatus::Complete: break;
  }
  // Reached for Complete, which has no error of its own; Finish asks only about failures.
  return ErrorCode::InvalidProcedureCall;
}

DecodeStatus DecodeImageRuns(std::span<const uint8_t> runData, int32_t width, int32_t height, PixelTarget& target,
                             int32_t x, int32_t y, PixelColourer& colourer) {
  // Must come before the cast to size_t below, which would turn a negative width into a huge one.
  if (width <= 0 || height <= 0) return DecodeStatus::Complete;
  // No run piece is wider than the image, nor longer than the bytes can hold.
  size_t maxRun = std::min<size_t>(static_cast<size_t>(width), runData.size() / 2 + 1);
  DrawSink sink(target, x, y, colourer, maxRun);
  RunWalkResult walk = WalkImageRuns(runData, width, height, sink);
  switch (walk.Status) {
    case RunWalkStatus::Complete: return DecodeStatus::Complete;
    case RunWalkStatus::OutOfBytes: return DecodeStatus::OutOfBytes;
    case RunWalkStatus::EmptyColourRun: return DecodeStatus::EmptyColourRun;
    case RunWalkStatus::Stopped: break;
  }
  // The walk stops early only when ColourRun returns false, and DrawSink does that only after
  // setting its overflow mark.
  return sink.Overflow() ? DecodeStatus::Overflow : DecodeStatus::Complete;
}

DecodeStatus DecodeImageRuns(std::span<const uint8_t> runData, uint32_t flags, int32_t width, int32_t height,
                             PixelTarget& target, int32_t x, int32_t y, const PigmentList& pigments) {
  if (width <= 0 || height <= 0) return DecodeStatus::Complete;
  PixelColourer colourer(pigments, flags);
  return DecodeImageRuns(runData, width, height, target, x, y, colourer);
}

void DrawImageFromBytes(std::span<const uint8_t> fileBytes, const SpriteHeader& header, const SpriteIndexEntry& entry,
                        PixelTarget& target, int32_t x, int32_t y, const PigmentList& pigments, LogSink& log) {
  if (!Drawable(entry, log)) return;
  PixelColourer colourer(pigments, header.Flags);
  DrawImageFromBytes(fileBytes, entry, target, x, y, colourer, log);
}

void DrawImageFromBytes(std::span<const uint8_t> fileBytes, const SpriteIndexEntry& entry, PixelTarget& target,
                        int32_t x, int32_t y, PixelColourer& colourer, LogSink& log) {
  if (!Drawable(entry, log)) return;
  // An offset beyond the end gives an empty span, which the walk reports as out of bytes.
  size_t start = std::min(static_cast<size_t>(entry.DataOffset), fileBytes.size());
  DecodeStatus status = DecodeImageRuns(fileBytes.subspan(start), entry.Width, entry.Height, target, x, y, colourer);
  Finish(status, target, log);
}

void ShowImageFromDisk(const std::string& path, const SpriteHeader& header, const SpriteIndexEntry& entry,
                       PixelTarget& target, int32_t x, int32_t y, const PartSettings& settings, LogSink& log) {
  std::optional<std::filesystem::path> file = ResolvePath(PathFromUtf8(path));
  std::error_code ec;
  // With the error code passed in, a failing file query gives false instead of throwing, and is
  // logged as not found.
  if (!file || !std::filesystem::is_regular_file(*file, ec)) {
    log.dLog(4, "ShowImageFromDisk: " + path + " not found!");
    return;
  }
  if (!Drawable(entry, log)) return;

  // Only the image's own stretch of the file is read; should its runs go on further (extra
  // empty tags), the rest of the file follows and the image is decoded again.
  const uint64_t offset = static_cast<uint64_t>(entry.DataOffset);
  ErrorCode error = ErrorCode::PathFileAccessError;
  std::optional<FileBytes> read = ReadFileBytes(*file, offset, UsualRunBytes(entry), error);
  if (!read) {
    LogError(log, error);
    return;
  }
  DecodeStatus status = DecodeImageRuns(read->Bytes, header.Flags, entry.Width, entry.Height, target, x, y,
                                        settings.Pigments);
  // Only a shortage with more file behind it is worth a second try; the new decode starts again at
  // the first pixel and draws over the same positions.
  if (status == DecodeStatus::OutOfBytes && offset + read->Bytes.size() < read->FileSize) {
    read = ReadFileBytes(*file, offset, std::numeric_limits<uint64_t>::max(), error);
    if (!read) {
      LogError(log, error);
      return;
    }
    status = DecodeImageRuns(read->Bytes, header.Flags, entry.Width, entry.Height, target, x, y, settings.Pigments);
  }
  Finish(status, target, log);
}

}  // namespace kav
