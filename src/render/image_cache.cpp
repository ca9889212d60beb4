#include "render/image_cache.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <system_error>

#include "core/errors.h"
#include "core/file_lookup.h"
#include "render/file_bytes.h"
#include "render/pigments.h"
#include "render/sprite_decoder.h"
#include "core/path_text.h"

namespace kav {

namespace {

constexpr int64_t kMaxCachedCoordinate = std::numeric_limits<int32_t>::max();

uint32_t Word(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8);
}

// The tag as the run list keeps it: the 16-bit word widened with its sign.
int32_t TagElement(uint32_t tag) { return static_cast<int16_t>(static_cast<uint16_t>(tag)); }

// One run of an image as the scan hands it on: the run's tag, where its colour values start in the
// bytes, and how many of its pixels lie inside the image (for a colour run; the pixels past the
// image's last row are read over but kept out of the list).
struct ScannedRun {
  uint32_t Tag;
  size_t ValuesAt;
  int32_t Inside;
};

// Walks the runs of an image of width x height pixels from the start of `data` until its last
// row is complete, handing each run to `onRun` (which returns false to stop). `used` tells how
// many bytes the image's runs take: where its data ends. Reads nothing outside the span, and every
// step consumes a tag, so the walk always ends. The rows are walked exactly as the drawing from
// disk walks them (WalkImageRuns).
template <typename OnRun>
RunWalkStatus ScanRuns(std::span<const uint8_t> data, int32_t width, int32_t height, size_t& used, OnRun&& onRun) {
  used = 0;
  if (width <= 0 || height <= 0) return RunWalkStatus::Complete;
  const int64_t total = static_cast<int64_t>(width) * height;
  const size_t size = data.size();
  int64_t passed = 0;  // pixels of the image behind the runs walked so far
  size_t pos = 0;
  while (passed < total) {
    if (size - pos < 2) {
      used = pos;
      return RunWalkStatus::OutOfBytes;
    }
    const uint32_t tag = Word(data, pos);
    const int32_t length = static_cast<int32_t>(tag >> 1);
    if (tag & 1u) {
      if (length == 0) {
        used = pos;
        return RunWalkStatus::EmptyColourRun;
      }
      pos += 2;
      const int32_t present = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(length), (size - pos) / 2));
      const int32_t inside = static_cast<int32_t>(std::min<int64_t>(present, total - passed));
      if (!onRun(ScannedRun{tag, pos, inside})) {
        used = pos;
        return RunWalkStatus::Stopped;
      }
      pos += 2 * static_cast<size_t>(present);
      passed += present;
      if (present < length && passed < total) {
        used = pos;
        return RunWalkStatus::OutOfBytes;
      }
    } else {
      pos += 2;
      passed += length;
      if (!onRun(ScannedRun{tag, pos, 0})) {
        used = pos;
        return RunWalkStatus::Stopped;
      }
    }
  }
  used = pos;
  return RunWalkStatus::Complete;
}

void LogPreloadError(LogSink& log, ErrorCode code) { log.dLog(1, ErrorMessage("PreloadImage", code, false)); }

// Fills the run list from the image's data, whose extent a scan found to be its first `used` bytes,
// the scan ending as `extent` says. Gives how the decoding ended.
DecodeStatus FillRuns(std::span<const uint8_t> data, size_t used, RunWalkStatus extent, uint32_t flags,
                      const SpriteIndexEntry& entry, const PartSettings& settings, std::vector<int32_t>& runs) {
  // One element per byte of the image's data and one more: at least twice what the runs need, so
  // the list always ends in 0.
  runs.assign(used + 1, 0);
  PixelColourer colourer(settings.Pigments, flags);
  size_t k = 0;
  bool overflow = false;
  size_t ignored = 0;
  ScanRuns(data.first(used), entry.Width, entry.Height, ignored, [&](const ScannedRun& run) {
    const bool colour = (run.Tag & 1u) != 0;
    const size_t count = colour ? static_cast<size_t>(run.Inside) : 0;
    if (k + 1 + count >= runs.size()) return false;  // cannot happen with the list sized as above
    const size_t tagAt = k++;
    if (!colour) runs[tagAt] = TagElement(run.Tag);
    else if (run.Inside > 0) runs[tagAt] = TagElement((static_cast<uint32_t>(run.Inside) << 1) | 1u);
    if (count == 0) return true;
    uint32_t* colours = reinterpret_cast<uint32_t*>(runs.data() + k);
    const int32_t made = colourer.Decode(data.data() + run.ValuesAt, run.Inside, colours);
    k += static_cast<size_t>(made);
    if (made < run.Inside) {
      // The run keeps the pixels coloured before the fault.
      runs[tagAt] = made > 0 ? TagElement((static_cast<uint32_t>(made) << 1) | 1u) : 0;
      overflow = true;
      return false;
    }
    return true;
  });
  if (overflow) return DecodeStatus::Overflow;
  switch (extent) {
    case RunWalkStatus::OutOfBytes: return DecodeStatus::OutOfBytes;
    case RunWalkStatus::EmptyColourRun: return DecodeStatus::EmptyColourRun;
    case RunWalkStatus::Complete:
    case RunWalkStatus::Stopped: break;
  }
  return DecodeStatus::Complete;
}

}  // namespace

void PreloadImage(const std::string& path, const SpriteHeader& header, const SpriteIndexEntry& entry,
                  const PartSettings& settings, CachedImage& record, LogSink& log) {
  record.Runs.assign(1, 0);
  std::optional<std::filesystem::path> file = ResolvePath(PathFromUtf8(path));
  std::error_code ec;
  if (!file || !std::filesystem::is_regular_file(*file, ec)) {
    log.dLog(4, "PreloadImage: " + path + " not found!");
    return;
  }
  if (entry.Width < 0 || entry.Height < 0 || entry.DataOffset < 0) {
    LogPreloadError(log, ErrorCode::InvalidProcedureCall);
    return;
  }
  if (entry.Width == 0 || entry.Height == 0) return;

  // The image's usual stretch of the file is read first; should its runs go on further, the rest
  // of the file follows.
  const uint64_t offset = static_cast<uint64_t>(entry.DataOffset);
  ErrorCode error = ErrorCode::PathFileAccessError;
  std::optional<FileBytes> read = ReadFileBytes(*file, offset, UsualRunBytes(entry), error);
  if (!read) {
    LogPreloadError(log, error);
    return;
  }
  auto scanAll = [](const ScannedRun&) { return true; };
  size_t used = 0;
  RunWalkStatus extent = ScanRuns(std::span<const uint8_t>(read->Bytes), entry.Width, entry.Height, used, scanAll);
  if (extent == RunWalkStatus::OutOfBytes && offset + read->Bytes.size() < read->FileSize) {
    read = ReadFileBytes(*file, offset, std::numeric_limits<uint64_t>::max(), error);
    if (!read) {
      LogPreloadError(log, error);
      return;
    }
    extent = ScanRuns(std::span<const uint8_t>(read->Bytes), entry.Width, entry.Height, used, scanAll);
  }
  DecodeStatus status = DecodeStatus::Complete;
  try {
    status = FillRuns(read->Bytes, used, extent, header.Flags, entry, settings, record.Runs);
  } catch (const std::bad_alloc&) {
    record.Runs.assign(1, 0);
    LogPreloadError(log, ErrorCode::OutOfMemory);
    return;
  }
  if (status != DecodeStatus::Complete) LogPreloadError(log, DecodeError(status));
}

void DrawImage(PixelTarget& target, int32_t x, int32_t y, const CachedImage& record, const SpriteIndexEntry& entry,
               LogSink& log) {
  const std::vector<int32_t>& runs = record.Runs;
  const int32_t width = entry.Width, height = entry.Height;
  if (width > 0 && height > 0 && runs.size() > 1) {
    // Positions inside the image fit 32 bits; on the canvas they do unless the image reaches past
    // the end of the coordinate range, where the pixels beyond it are dropped.
    const bool fits = int64_t{x} + width - 1 <= kMaxCachedCoordinate && int64_t{y} + height - 1 <= kMaxCachedCoordinate;
    auto put = [&](int32_t column, int32_t row, const uint32_t* colours, int32_t count) {
      if (fits) {
        target.SetPixels(x + column, y + row, colours, count);
        return;
      }
      const int64_t px = int64_t{x} + column, py = int64_t{y} + row;
      if (py > kMaxCachedCoordinate || px > kMaxCachedCoordinate) return;
      target.SetPixels(static_cast<int32_t>(px), static_cast<int32_t>(py), colours,
                       static_cast<int32_t>(std::min<int64_t>(count, kMaxCachedCoordinate - px + 1)));
    };

    const int32_t* element = runs.data();
    const int32_t* const last = element + (runs.size() - 1);  // the last element is never a tag
    int32_t column = 0, row = 0;
    // The list is longer than its runs: the walk ends with the image's last row, not at the end of
    // the empty runs behind it.
    while (element < last && row < height) {
      const uint32_t tag = static_cast<uint32_t>(*element++);
      int32_t length = static_cast<int32_t>((tag >> 1) & 0x7FFFu);
      if ((tag & 1u) == 0) {
        column += length;
        if (column >= width) {
          row += column / width;
          column %= width;
        }
        continue;
      }
      const bool overrun = length > runs.data() + runs.size() - element;
      if (overrun) length = static_cast<int32_t>(runs.data() + runs.size() - element);
      const uint32_t* colours = reinterpret_cast<const uint32_t*>(element);
      element += length;
      while (length > 0 && row < height) {
        const int32_t piece = std::min(length, width - column);
        put(column, row, colours, piece);
        colours += piece;
        length -= piece;
        column += piece;
        if (column == width) {
          column = 0;
          ++row;
        }
      }
      if (overrun) {
        log.dLog(1, ErrorMessage("DrawImage", ErrorCode::SubscriptOutOfRange, false));
        break;
      }
    }
  }
  target.Refresh();
}

bool ImageCacheHit(const CachedImage& record, const std::string& path, const PartSettings& settings,
                   const GlobalSettings& globals) {
  return record.Age == globals.Age && record.Breed == settings.Breed &&
         record.SpeciesGender == settings.SpeciesGender && record.Pose == settings.Pose &&
         record.Signature == settings.Pigments[0].Signature && record.EyesClosed == (globals.EyesClosed ? 1 : 0) &&
         record.Face == globals.Face && record.Hair == globals.Hair && record.Pregnancy == globals.Pregnancy &&
         record.Path == path;
}

bool ImageCacheLookup(CachedImage& record, bool useCache, const std::string& path, const SpriteHeader& header,
                      const SpriteIndex& index, int64_t imageNumber, const PartSettings& settings,
                      const GlobalSettings& globals, PixelTarget& target, int32_t x, int32_t y, LogSink& log) {
  if (imageNumber < 0 || imageNumber >= static_cast<int64_t>(index.size())) return false;
  const SpriteIndexEntry& entry = index[static_cast<size_t>(imageNumber)];
  if (!useCache) {
    ShowImageFromDisk(path, header, entry, target, x, y, settings, log);
    return true;
  }
  if (!ImageCacheHit(record, path, settings, globals)) {
    PreloadImage(path, header, entry, settings, record, log);
    record.Breed = settings.Breed;
    record.SpeciesGender = settings.SpeciesGender;
    record.Pose = settings.Pose;
    record.Age = globals.Age;
    record.Signature = settings.Pigments[0].Signature;
    record.EyesClosed = globals.EyesClosed ? 1 : 0;
    record.Face = globals.Face;
    record.Hair = globals.Hair;
    record.Pregnancy = globals.Pregnancy;
    record.Path = path;
  }
  DrawImage(target, x, y, record, entry, log);
  return true;
}

}  // namespace kav
