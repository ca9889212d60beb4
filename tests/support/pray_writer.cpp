/*
 * Builds PRAY files from little-endian numbers and length-prefixed strings up to a whole creature
 * export. PrayWriter appends blocks behind the magic, and TagWriter gathers keyed numbers and
 * texts until its bytes are asked for. BuildExport joins them: one root block of tags, then
 * history, creature state, genomes and photos, all described by the same spec. The history is
 * serialised and wrapped as a zlib archive before it becomes a block, so a compressed export packs
 * it twice.
 */
#include "support/pray_writer.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "support/genome_builder.h"

namespace kavtest {

std::string U32(uint32_t value) {
  std::string bytes;
  // Shifting puts the lowest byte first whatever the host's byte order: 0x0102 becomes 02 01 00
  // 00.
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

std::string U16(uint16_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string GameString(std::string_view text) { return U32(static_cast<uint32_t>(text.size())) + std::string(text); }

std::string Zlib(std::string_view data) {
  // Starts as the worst-case size for the buffer; compress2 then overwrites it with the real
  // length, to which the string is cut below.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw std::runtime_error("zlib could not compress the test data");
  }
  out.resize(size);
  return out;
}

PrayWriter::PrayWriter() : bytes_("PRAY") {}

PrayWriter& PrayWriter::Raw(const RawBlock& block) {
  // The name field is always 128 bytes: longer names are cut, shorter ones filled with zeros, and
  // a name of exactly 128 has no zero after it.
  std::string name = block.name.substr(0, 128);
  name.resize(128, '\0');
  // Cut to four bytes but not padded, so a type needs at least four characters or the fields after
  // it shift.
  bytes_ += block.type.substr(0, 4);
  bytes_ += name;
  // A test may claim a stored size that differs from the data; without one the real size is
  // written.
  bytes_ += U32(block.storedSize.value_or(static_cast<uint32_t>(block.data.size())));
  bytes_ += U32(block.unpacked);
  bytes_ += U32(block.flags);
  bytes_ += block.data;
  return *this;
}

PrayWriter& PrayWriter::Block(const std::string& type, const std::string& name, const std::string& data,
                              bool compressed) {
  // The unpacked size is that of the data before compression, so without compression it equals the
  // stored size.
  return Raw(RawBlock{type, name, compressed ? Zlib(data) : data, static_cast<uint32_t>(data.size()),
                      compressed ? 1u : 0u, std::nullopt});
}

PrayWriter& PrayWriter::Bytes(const std::string& bytes) {
  bytes_ += bytes;
  return *this;
}

std::filesystem::path PrayWriter::Write(const std::filesystem::path& file) const {
  std::ofstream(file, std::ios::binary) << bytes_;
  return file;
}

TagWriter& TagWriter::Int(const std::string& key, uint32_t value) {
  ints_.emplace_back(key, value);
  return *this;
}

TagWriter& TagWriter::Text(const std::string& key, const std::string& value) {
  texts_.emplace_back(key, value);
  return *this;
}

std::string TagWriter::Bytes() const {
  // Numbers come before texts, each group behind its count and in the order added, and repeated
  // keys are all kept. An empty writer gives eight zero bytes.
  std::string bytes = U32(static_cast<uint32_t>(ints_.size()));
  for (const auto& [key, value] : ints_) bytes += GameString(key) + U32(value);
  bytes += U32(static_cast<uint32_t>(texts_.size()));
  for (const auto& [key, value] : texts_) bytes += GameString(key) + GameString(value);
  return bytes;
}

std::string ArchiveWrap(const std::string& inner) {
  return std::string("Creatures Evolution Engine - Archived information file. zLib 1.13 compressed.") + "\x1a\x04" +
         Zlib(inner);
}

std::string HistoryBytes(const HistorySpec& spec) {
  std::string bytes = U32(spec.version) + U32(1) + GameString(spec.moniker) + GameString(spec.moniker) +
                      GameString(spec.name) + U32(spec.gender) + U32(spec.genus) + U32(spec.variant) +
                      U32(static_cast<uint32_t>(spec.events.size()));
  for (const EventSpec& event : spec.events) {
    bytes += U32(event.type) + U32(event.tick) + U32(static_cast<uint32_t>(event.age)) + U32(event.time) +
             U32(static_cast<uint32_t>(event.stage));
    for (const std::string* text : {&event.moniker1, &event.moniker2, &event.userText, &event.photo,
                                    &event.worldName, &event.worldUid}) {
      bytes += GameString(*text);
    }
    // Both conditions must hold, so a version 12 history never has these fields. With an empty
    // user they add 12 bytes to each event.
    if (spec.version == 39 && spec.networkFields) bytes += GameString(event.networkUser) + U32(0) + U32(1);
  }
  return bytes + U32(spec.mutations) + U32(spec.crossovers) + spec.after;
}

std::string S16(uint32_t format, uint16_t width, uint16_t height, const std::vector<uint16_t>& pixels) {
  // The 14 is this header's own length, 4 + 2 + 4 + 2 + 2 bytes, and so the place where the pixels
  // begin.
  std::string bytes = U32(format) + U16(1) + U32(14) + U16(width) + U16(height);
  for (uint16_t pixel : pixels) bytes += U16(pixel);
  return bytes;
}

uint16_t TestPhotoPixel(int x, int y, int seed) {
  // A fixed formula lets a test work out any pixel it expects: x 1, y 2, seed 3 gives 36 * 331 =
  // 11916. Larger products wrap to 16 bits.
  return static_cast<uint16_t>((x * 7 + y * 13 + seed) * 331);
}

std::string TestPhoto(uint16_t width, uint16_t height, int seed) {
  std::vector<uint16_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.push_back(TestPhotoPixel(x, y, seed));
  }
  return S16(1, width, height, pixels);
}

std::string DefaultGenome() {
  GenomeBuilder genome;
  genome.Genus(0).Appearance(0, 1, 0).Appearance(1, 1, 0).Appearance(2, 0, 0).Appearance(3, 0, 0);
  genome.Pigment(0, 200).End();
  return genome.Bytes();
}

std::string ExportBlockName(const ExportSpec& spec, const std::string& suffix) {
  return spec.moniker + (spec.dockingStation ? ".DSEX" : "") + suffix;
}

HistorySpec DefaultHistory(const ExportSpec& spec) {
  HistorySpec history;
  history.version = spec.dockingStation ? 39 : 12;
  history.moniker = spec.moniker;
  history.name = spec.name;
  history.gender = spec.gender;
  // The history counts the genus from one lower than the spec and its tag: 1 there is 0 here.
  history.genus = spec.genus - 1;
  history.variant = spec.variant;
  const std::string mother = "035-twig-2vnfm-3f4pj-gysnb-myysz", father = "062-fern-c8844-tujrj-wx7bn-cpbvv";
  const EventSpec world{.worldName = "ttessstt", .worldUid = "ship-dnc82-j445m-jmmma-dellt"};
  auto event = [&](uint32_t type, int32_t age, int32_t stage) {
    EventSpec e = world;
    e.type = type;
    e.age = age;
    e.stage = stage;
    // Tick and time follow from the number of events so far: the first gets tick 35080, the second
    // 36080.
    e.tick = 35080 + static_cast<uint32_t>(history.events.size()) * 1000;
    e.time = 994798218 + static_cast<uint32_t>(history.events.size()) * 600;
    history.events.push_back(e);
    // Points into the vector, whose next push_back may move the events, so each event has to be
    // filled in before another is added.
    return &history.events.back();
  };
  EventSpec* conceived = event(0, -1, -1);
  conceived->moniker1 = mother;
  conceived->moniker2 = father;
  event(11, -1, -1)->moniker1 = mother;
  EventSpec* born = event(3, 0, 0);
  born->moniker1 = mother;
  born->moniker2 = father;
  // Indexes 0 to 2 are taken by the events above, so a photo number must be 3 or more to get an
  // event. Photo 5 makes this 6 and the loop runs over 3, 4 and 5.
  const int last = spec.photoEvents.empty() ? 4 : std::max(4, *std::max_element(spec.photoEvents.begin(), spec.photoEvents.end()) + 1);
  int stage = 0;
  for (int index = 3; index < last; ++index) {
    const int32_t age = index * 1000;
    // A photo takes its index before anything else; otherwise the life stage rises by one until it
    // reaches the spec's, and later indexes get a plain text event. Without photos only index 3 is
    // left, so the stage rises once at most.
    if (std::find(spec.photoEvents.begin(), spec.photoEvents.end(), index) != spec.photoEvents.end()) {
      event(13, age, stage)->photo = spec.moniker + "-" + std::to_string(index);
    } else if (stage < static_cast<int>(spec.stage)) {
      event(4, age, ++stage);
    } else {
      event(4, age, stage)->userText = "Played with the ball";
    }
  }
  // Only the first embryo is named in the history, though BuildExport writes a genome block for
  // each.
  if (!spec.embryos.empty()) {
    EventSpec* pregnant = event(8, last * 1000, stage);
    pregnant->moniker1 = spec.embryos.front();
    pregnant->moniker2 = father;
  }
  EventSpec* exported = event(5, static_cast<int32_t>(spec.ageTicks), static_cast<int32_t>(spec.stage));
  // These replace the values derived from the event's position, so the last event agrees with the
  // export tags made from the same spec.
  exported->tick = spec.exportedTick;
  exported->time = spec.exportedAt;
  exported->worldName = spec.world;
  exported->worldUid = spec.worldUid;
  return history;
}

std::string BuildExport(const ExportSpec& spec) {
  TagWriter tags;
  auto keep = [&](const std::string& key) {
    return std::find(spec.leaveOutTags.begin(), spec.leaveOutTags.end(), key) == spec.leaveOutTags.end();
  };
  const std::pair<const char*, uint32_t> ints[] = {
      {"Creature Age In Ticks", spec.ageTicks}, {"Creature Life Stage", spec.stage},
      {"Exported At Real Time", spec.exportedAt}, {"Exported At World Time", spec.exportedTick},
      {"Gender", spec.gender}, {"Genus", spec.genus}, {"Pregnancy Status", spec.pregnancy},
      {"Variant", spec.variant}};
  for (const auto& [key, value] : ints) {
    if (keep(key)) tags.Int(key, value);
  }
  const std::pair<const char*, std::string> texts[] = {{"Creature Name", spec.name},
                                                       {"Exported From World Name", spec.world},
                                                       {"Exported From World UID", spec.worldUid},
                                                       {"Head Gallery", "A40a"}};
  for (const auto& [key, value] : texts) {
    if (keep(key)) tags.Text(key, value);
  }
  const std::string rootType = spec.dockingStation ? "DSEX" : "EXPC";
  const std::string rootName = spec.dockingStation ? spec.moniker + ".DSEX" : spec.moniker;

  PrayWriter pray;
  if (!spec.rootLast) pray.Block(rootType, rootName, tags.Bytes(), spec.compressed);
  // The default history is built even when the spec brings its own, since the argument of value_or
  // is evaluated first.
  const HistorySpec history = spec.history.value_or(DefaultHistory(spec));
  pray.Block("GLST", ExportBlockName(spec, ".glist.creature"), ArchiveWrap(HistoryBytes(history)), spec.compressed);
  // The version is taken from the history in use, so the two blocks agree even when a test
  // supplies its own history.
  pray.Block("CREA", ExportBlockName(spec, ".creature"), ArchiveWrap(U32(history.version) + "Creature engine state"),
             spec.compressed);
  pray.Block("GENE", ExportBlockName(spec, ".genetics"), spec.genome.empty() ? DefaultGenome() : spec.genome,
             spec.compressed);
  for (const std::string& embryo : spec.embryos) {
    GenomeBuilder other;
    // Genus 1 sets an embryo's genome apart from the default one, which has genus 0.
    other.Genus(1).Appearance(0, 3, 1).End();
    pray.Block("GENE", embryo + (spec.dockingStation ? ".DSEX" : "") + ".genetics", other.Bytes(), spec.compressed);
  }
  for (int event : spec.photoEvents) {
    // Before the suffixes this is the same text that DefaultHistory stores in the photo event,
    // which ties picture and event together.
    const std::string name = spec.moniker + "-" + std::to_string(event) + (spec.dockingStation ? ".DSEX" : "") + ".photo";
    // The event number is the seed, so photos of one export differ in their pixels.
    pray.Block("PHOT", name, TestPhoto(spec.photoWidth, spec.photoHeight, event), spec.compressed);
  }
  if (spec.rootLast) pray.Block(rootType, rootName, tags.Bytes(), spec.compressed);
  return pray.Data();
}

}  // namespace kavtest
