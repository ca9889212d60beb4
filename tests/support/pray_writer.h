// Exported creatures built for tests, byte by byte and without the program's readers: PRAY blocks
// (compressed with zlib or not, or with sizes and flags as a test wants them), tag blocks, the
// game's archive wrapper, histories (Creatures 3 and Docking Station layouts), S16 photos, and
// whole exports put together from them (ExportSpec), C3 or DS, pregnant or not, with or without
// photos, the root block first or last.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavtest {

// Little-endian numbers and the game's strings (a u32 byte count, then the bytes).
std::string U32(uint32_t value);
std::string U16(uint16_t value);
std::string GameString(std::string_view text);
// `data` as one zlib stream (RFC 1950), as the game writes it.
std::string Zlib(std::string_view data);

// A block as the file holds it: the header's fields and the data bytes after it.
struct RawBlock {
  std::string type;
  std::string name;  // at most 128 bytes; padded with NULs
  std::string data;  // the bytes as stored
  uint32_t unpacked = 0;
  uint32_t flags = 0;
  std::optional<uint32_t> storedSize;  // the stored size the header gives, when not data's size
};

class PrayWriter {
 public:
  // Starts with the magic "PRAY".
  PrayWriter();
  // A block of `data`, compressed with zlib when `compressed`.
  PrayWriter& Block(const std::string& type, const std::string& name, const std::string& data, bool compressed);
  PrayWriter& Raw(const RawBlock& block);
  // Bytes as they stand (a cut-short header).
  PrayWriter& Bytes(const std::string& bytes);
  const std::string& Data() const { return bytes_; }
  std::filesystem::path Write(const std::filesystem::path& file) const;

 private:
  std::string bytes_;
};

// A tag block: the integers, then the texts, each in the order given.
class TagWriter {
 public:
  TagWriter& Int(const std::string& key, uint32_t value);
  TagWriter& Text(const std::string& key, const std::string& value);
  std::string Bytes() const;

 private:
  std::vector<std::pair<std::string, uint32_t>> ints_;
  std::vector<std::pair<std::string, std::string>> texts_;
};

// The game's archive wrapper around `inner`: the 79-byte prefix, then `inner` as a zlib stream.
std::string ArchiveWrap(const std::string& inner);

struct EventSpec {
  uint32_t type = 4;
  uint32_t tick = 1000;
  int32_t age = 0;
  uint32_t time = 998726076;
  int32_t stage = 0;
  std::string moniker1, moniker2, userText, photo;
  std::string worldName = "stinky";
  std::string worldUid = "ship-pcnfc-evaq5-2zmqz-45yy2";
  std::string networkUser;  // Docking Station events with the network fields only
};

struct HistorySpec {
  uint32_t version = 12;  // 39 for Docking Station
  std::string moniker;
  std::string name;
  uint32_t gender = 2;
  uint32_t genus = 0;  // from 0
  uint32_t variant = 4;
  std::vector<EventSpec> events;
  uint32_t mutations = 21;
  uint32_t crossovers = 14;
  bool networkFields = true;  // Docking Station: the network user and two numbers in each event
  std::string after;          // bytes after the crossover count
};
// The history unwrapped (what the archive holds).
std::string HistoryBytes(const HistorySpec& spec);

// An S16 file of one image: `format` 0 (5-5-5) or 1 (5-6-5), pixels row by row.
std::string S16(uint32_t format, uint16_t width, uint16_t height, const std::vector<uint16_t>& pixels);
// A photo of `width` x `height` whose pixel (x, y) is (x * 7 + y * 13 + seed) as 5-6-5.
std::string TestPhoto(uint16_t width, uint16_t height, int seed);
uint16_t TestPhotoPixel(int x, int y, int seed);

// A whole exported creature.
struct ExportSpec {
  bool dockingStation = false;
  bool compressed = true;
  bool rootLast = true;  // as the game writes it: the root block after the others
  std::string moniker = "063-wind-gvqyh-ul36x-6hf64-rdnl2";
  std::string name = "lilo";
  uint32_t gender = 2;
  uint32_t genus = 1;  // the tag's genus, from 1
  uint32_t variant = 4;
  uint32_t stage = 4;
  uint32_t ageTicks = 69524;
  uint32_t pregnancy = 0;
  uint32_t exportedAt = 998726076;
  uint32_t exportedTick = 203183;
  std::string world = "stinky";
  std::string worldUid = "ship-pcnfc-evaq5-2zmqz-45yy2";
  // The genome's bytes; by default one whose head and body are breed B (see DefaultGenome).
  std::string genome;
  // Monikers of embryos whose genomes the file carries beside the creature's own.
  std::vector<std::string> embryos;
  // Photographed events: the history gets an event of type 13 at each of these indices (the
  // events between are ageing and the last one is the export), and a photo block of each.
  std::vector<int> photoEvents = {3, 11};
  // The size of each photo (the game's are 119 x 139; small ones keep tests quick).
  uint16_t photoWidth = 12;
  uint16_t photoHeight = 9;
  // The history as written; by default made from the fields above.
  std::optional<HistorySpec> history;
  // Tags left out of the root block.
  std::vector<std::string> leaveOutTags;
};
// The genome of the default export: genus norn, breed B (variant 1) for the head and the body at
// birth, the rest breed A, and a pigment gene.
std::string DefaultGenome();
// The history ExportSpec writes by default.
HistorySpec DefaultHistory(const ExportSpec& spec);
// Block names as the game gives them: "<moniker>.genetics" or "<moniker>.DSEX.genetics".
std::string ExportBlockName(const ExportSpec& spec, const std::string& suffix);
std::string BuildExport(const ExportSpec& spec);

}  // namespace kavtest
