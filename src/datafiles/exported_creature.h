// Exported creatures (*.creature): the PRAY file the game writes when a creature leaves a world.
// Its root tag block (EXPC in Creatures 3, DSEX in Docking Station, "warp" for the Warp) is named
// after the creature's moniker and holds its name, sex, genus, variant, life stage, age and where
// and when it was exported; beside it the history (GLST), the engine state (CREA, never unpacked),
// the creature's own genome (GENE "<moniker>.genetics"; a pregnant creature carries its embryos'
// genomes too, under other names) and its photos (PHOT "<moniker>-<event>.photo", each named by
// the photo string of the history event that took it).
//
// The reader keeps what reads and says what does not: a file cut short still gives the blocks
// before the cut, a damaged block is named and left out, and the facts the drawing needs come from
// the root tags first and from the history (or the genome) where a tag is missing or out of range.
// Refused outright: a file that is no PRAY file or larger than 64 MiB, two roots, a root whose
// name is no moniker, blocks named after another creature, a second history or engine state, an
// intact file without its own genome, and a file of which nothing could be read. All the blocks of
// one file together are unpacked to 64 MiB at most; photos are checked but decoded only when a
// picture is asked for (PhotoPicture).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/creature_history.h"
#include "datafiles/genome_file.h"
#include "datafiles/s16_photo.h"
#include "datafiles/tag_block.h"

namespace kav {

inline constexpr std::string_view kExportFileExtension = ".creature";
// Caps on what each kind of block is unpacked to.
inline constexpr uint32_t kExportTagsMaxBytes = 1u << 20;
inline constexpr uint32_t kExportGenomeMaxBytes = 4u << 20;
// A photo's S16 file at its largest: the header and 1024 x 1024 pixels.
inline constexpr uint32_t kExportPhotoMaxBytes = 14 + 2 * kPhotoMaxSide * kPhotoMaxSide;
// The most all the blocks of one file are unpacked to together (the history's archive included).
inline constexpr uint64_t kExportUnpackMaxBytes = 64u << 20;

// The root tags' keys.
inline constexpr const char* kTagName = "Creature Name";
inline constexpr const char* kTagGender = "Gender";
inline constexpr const char* kTagGenus = "Genus";
inline constexpr const char* kTagVariant = "Variant";
inline constexpr const char* kTagLifeStage = "Creature Life Stage";
inline constexpr const char* kTagAge = "Creature Age In Ticks";
inline constexpr const char* kTagPregnancy = "Pregnancy Status";
inline constexpr const char* kTagExportedAt = "Exported At Real Time";
inline constexpr const char* kTagExportedTick = "Exported At World Time";
inline constexpr const char* kTagWorldName = "Exported From World Name";
inline constexpr const char* kTagWorldUid = "Exported From World UID";

struct ExportPhoto {
  // The history event whose photo string names this block; nothing for a photo that no event
  // names (or when the history was not read).
  std::optional<int> EventIndex;
  std::string BlockName;
  // The photo's S16 file, unpacked and its layout checked, and the size of its picture; empty when
  // it was not read (see Problem) or not asked for. Its pixels are decoded by PhotoPicture.
  std::string Data;
  int Width = 0;
  int Height = 0;
  std::string Problem;
  bool Readable() const { return !Data.empty(); }
};

// The picture of a photo that was read, decoded now; nothing for one that was not.
std::optional<S16Photo> PhotoPicture(const ExportPhoto& photo);

// Where a fact was found.
enum class FactSource { Tags, History, Genome, None };

// What the drawing and the windows need, resolved: the root tags win; where a tag is missing or out
// of range the history's header (or the genome's genus gene) stands in.
struct ExportFacts {
  std::string Name;
  FactSource NameSource = FactSource::None;
  // As the file says: 1 male, 2 female; 0 when neither the tags nor the history give it; other
  // values exist (modified creatures) and are kept, the tags' as well as the history's.
  int Gender = 0;
  FactSource GenderSource = FactSource::None;
  std::optional<int> Genus;      // 0 norn, 1 grendel, 2 ettin, 3 geat
  FactSource GenusSource = FactSource::None;
  std::optional<int> Variant;    // 1..8
  FactSource VariantSource = FactSource::None;
  std::optional<int> LifeStage;  // 0 baby .. 6 senile
  FactSource LifeStageSource = FactSource::None;
  std::optional<int64_t> AgeTicks;
  std::optional<int64_t> Pregnancy;  // 0 not pregnant
  std::optional<int64_t> ExportedAt;  // Unix seconds, UTC
  std::optional<int64_t> ExportedWorldTick;
  std::string WorldName;
  std::string WorldUid;
};

struct ExportedCreature {
  std::string RootType;  // "EXPC", "DSEX" or "warp"; empty when the root block is missing
  std::string Moniker;
  bool DockingStation = false;  // from the history's format, or the root's type
  std::optional<TagBlock> Tags;
  std::optional<CreatureHistory> History;
  std::optional<Genome> OwnGenome;
  std::vector<std::string> EmbryoGenomes;  // the other genome blocks (a pregnant creature's)
  // The photos events name, in the order of the events, then those no event names, in file order.
  std::vector<ExportPhoto> Photos;
  ExportFacts Facts;
  std::vector<std::string> Problems;    // what could not be read, one line each
  std::vector<std::string> Notes;       // where the history or the genome stood in for a tag
  std::vector<std::string> Mismatches;  // where the tags and the history disagree
};

// How much of the file is read: everything; what drawing the creature needs (the tags, the
// history and the genome; the photos are named, not unpacked); or only what a list of creatures
// shows (the tags, the history only when the tags lack something, the genome not at all, and the
// first photo, the one of the earliest event, or the first in the file when the history is not read).
enum class ExportReading { Whole, Drawing, Summary };

struct ExportReadResult {
  std::optional<ExportedCreature> creature;
  std::string error;  // one line; empty when the creature was read
};

ExportReadResult ExportFromBytes(std::string_view file, ExportReading reading = ExportReading::Whole);
ExportReadResult ReadExportFile(const std::filesystem::path& file, ExportReading reading = ExportReading::Whole);

// A genome file, or an exported creature's own genome when the file is a PRAY file (whatever its
// name; read as ExportReading::Drawing): wherever a genome is taken, an export is taken too.
GenomeReadResult ReadGenomeOrExportFile(const std::filesystem::path& file);

// Whether these bytes are a PRAY file (its first four bytes), and the same for a file on disk.
bool LooksLikePray(std::string_view bytes);
bool IsPrayFile(const std::filesystem::path& file);

}  // namespace kav
