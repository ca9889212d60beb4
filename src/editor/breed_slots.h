// Breed slots and what a game folder holds in them. A breed file is named part letter (a..q),
// genus-and-sex digit (0..3 male norn, grendel, ettin, geat; 4..7 the same genera female), life
// stage digit and slot letter (a..z): "a04q.c16" in the images folder, "a04q.att" in the body data
// folder. The 26 slots of a genus are shared by every breed installed. This unit lists the breed
// files of a game folder once (names as they are on disk) and makes the breed report: for every
// slot in use, each part, life stage and sex, the sprite and attachment file as found, or the file
// the game takes instead by its own search order (editor/genome_look.h); what is wrong with each
// file found; a summary per slot; and the free slots of each genus.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"
#include "editor/genome_look.h"
#include "render/sprite_sizes.h"

namespace kav {

inline constexpr int kSlotGenera = 4;      // norn, grendel, ettin, geat
inline constexpr int kSlotLetters = 26;    // a..z
inline constexpr int kBreedFileParts = 17;  // part letters a..q
inline constexpr int kStageDigits = 10;     // stage digits of file names 0..9 (the game uses 0..6)

// "norn", "grendel", "ettin", "geat".
std::string_view SlotGenusName(int genus);
// The genus of a name ("Norn", "geat"), without regard to case; nothing for any other text.
std::optional<int> GenusByName(std::string_view name);
// The images a part's sprite file holds in the game: the head 192 (16 poses, 6 expressions, eyes
// open and closed), the body 64 (4 stages of pregnancy), the hair 48 (3 states), every other 16.
int32_t ImagesNeeded(int32_t filePart);
// The name of the part with this part number ("Head" for 0, "Body" for 1).
std::string PartNameOfFilePart(int32_t filePart);

struct BreedSlot {
  int Genus = 0;   // 0..3
  int Letter = 0;  // 0..25
  auto operator<=>(const BreedSlot&) const = default;
};
// "norn Q".
std::string SlotText(const BreedSlot& slot);

// A name of a breed file, read without regard to case: four characters (part letter a..q, digit
// 0..7, stage digit, slot letter) and the extension.
struct BreedFileName {
  int32_t FilePart = 0;
  int Digit = 0;
  int Stage = 0;
  int Letter = 0;
};
std::optional<BreedFileName> ParseBreedFileName(std::string_view name, std::string_view extension);

// The breed files of a game folder: every regular, not hidden file of the images and body data
// folders named like a breed file, and the genome files of the Genetics folder.
class BreedFiles {
 public:
  // Lists the folders state.C3Dir + state.ImagesSubdir and + state.BodyDataSubdir, and the game
  // folder's "Genetics" (found without regard to case; none is no fault). `error` says why a
  // folder could not be listed (the report is then empty).
  static BreedFiles Scan(const AppState& state, std::string& error);

  // The game folder itself (state.C3Dir).
  const std::filesystem::path& GameFolder() const { return game_; }
  const std::filesystem::path& ImagesFolder() const { return images_; }
  const std::filesystem::path& BodyDataFolder() const { return bodyData_; }
  // Empty when the game folder has no Genetics folder.
  const std::filesystem::path& GeneticsFolder() const { return genetics_; }

  // The name on disk of a sprite (".c16") or attachment (".att") file, or nullptr.
  const std::string* Sprite(int32_t filePart, int digit, int stage, int letter) const;
  const std::string* Attachment(int32_t filePart, int digit, int stage, int letter) const;
  // Every sprite or attachment file of a slot (both sexes), names on disk in name order.
  std::vector<std::string> SlotSprites(const BreedSlot& slot) const;
  std::vector<std::string> SlotAttachments(const BreedSlot& slot) const;
  // Entries of either folder that are named like a file of the slot but are no regular file
  // (a folder, a pipe, a device, a link to one of them): full paths.
  std::vector<std::filesystem::path> SlotObstacles(const BreedSlot& slot) const;
  // The name on disk of an entry that stands where a sprite or attachment file should be but is no
  // regular file, or nullptr.
  const std::string* SpriteObstacle(int32_t filePart, int digit, int stage, int letter) const;
  const std::string* AttachmentObstacle(int32_t filePart, int digit, int stage, int letter) const;
  bool InUse(const BreedSlot& slot) const;
  // The first letter of the genus that no file uses, or nothing when all 26 are in use.
  std::optional<int> FirstFreeLetter(int genus) const;
  // The genome files (".gen") of the Genetics folder, names on disk in name order.
  const std::vector<std::string>& Genomes() const { return genomes_; }

  // Symbolic links are read and written through when what they point to lies inside the game's
  // images, body data or Genetics folder. For a link that points anywhere else: what to say
  // ("PATH is a link to TARGET, outside the game's folders"); nothing for a link inside and for a
  // file that is no link.
  std::optional<std::string> LinkOutside(const std::filesystem::path& file) const;

 private:
  struct Listing {
    std::vector<std::string> names;  // regular files named like breed files, in name order
    std::vector<int32_t> index;      // by (part, digit, stage, letter): position in names, or -1
    std::vector<std::string> obstacles;
    std::vector<int32_t> obstacleIndex;  // the same for the obstacles
  };
  static const std::string* Find(const std::vector<std::string>& names, const std::vector<int32_t>& index,
                                 int32_t filePart, int digit, int stage, int letter);
  static size_t Key(int32_t filePart, int digit, int stage, int letter);
  static void Fill(Listing& listing, const std::filesystem::path& folder, std::string_view extension,
                   std::string& error);
  static std::vector<std::string> OfSlot(const Listing& listing, const BreedSlot& slot);
  std::filesystem::path game_, images_, bodyData_, genetics_;
  // The three folders as the system resolves them (links followed), for telling where a link points.
  std::vector<std::filesystem::path> resolvedFolders_;
  Listing sprites_, attachments_;
  std::vector<std::string> genomes_;
};

// One file as the report finds it.
struct FileFinding {
  std::string Name;         // the name on disk; empty when the file is missing
  bool NotAFile = false;    // Name is a folder, a pipe or a device where the file should be
  std::string UsedInstead;  // missing: the file the game takes instead (name on disk); empty for none
  std::string Facts;        // found: "192 of 192 images, 5-6-5" for a sprite file; "16 lines" for an attachment file
  std::vector<std::string> Problems;  // found: what is wrong with it
};

struct SlotFinding {
  int32_t FilePart = 0;
  int Stage = 0;
  Sex sex = Sex::Male;
  FileFinding Sprite;
  FileFinding Attachment;
};

struct SlotReport {
  BreedSlot Slot;
  std::vector<SlotFinding> Findings;  // part by part (a..q), stage by stage, male before female
  int FallBacks = 0;                   // missing files (the game takes another or none)
  int Damaged = 0;                     // files found with a problem
};

struct BreedReport {
  std::vector<SlotReport> Slots;                              // the slots in use, genus by genus, a..z
  std::array<std::vector<int>, kSlotGenera> FreeSlots;         // letters of each genus no file uses
};

struct ReportFilter {
  std::optional<int> Genus;
  std::optional<int> Letter;
};

// The report on the files listed. Sprite files are read as far as their index goes (never their
// pixels), attachment files whole (at most 64 KiB).
BreedReport MakeBreedReport(const BreedFiles& files, const ReportFilter& filter = {});

// "complete", or "3 files fall back, 1 damaged".
std::string SlotSummaryText(const SlotReport& slot);
// "missing → the game uses a04a.c16", "missing → the game finds none", "a04a.c16: not a file", or
// the name and its facts and problems.
std::string FindingText(const FileFinding& finding);
// "Head, Baby, male".
std::string FindingPlaceText(const SlotFinding& finding);
// The whole report as lines of text: per slot a heading with its name (from `names`, when given)
// and summary, then one line per part, stage and sex; then the free slots of each genus.
std::vector<std::string> BreedReportLines(const BreedReport& report, const BreedNameTable* names = nullptr);

}  // namespace kav
