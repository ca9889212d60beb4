// Changing the breed slots of a game folder: copying or moving a breed to another slot (its sprite
// and attachment files under the new letter, its genomes copied with their appearance genes
// pointing at the new slot) and baking the creature on screen into a new breed (every part's
// sprite files coloured by its pigment list and written as 5-6-5 files of the new slot, its
// attachment files copied). Each change is planned first, so that the window can ask before
// anything is written and list what would be replaced, and is then run as one whole-or-nothing
// batch (core/file_batch.h). Only the game folder's images, body data and Genetics folders are
// written, and every new name is made from a source file's name and the slot letter.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "core/file_batch.h"
#include "core/part_settings.h"
#include "editor/breed_slots.h"

namespace kav {

struct BreedChangePlan {
  FileBatch Batch;
  // Why the change cannot be made at all (an empty slot to copy, the same slot, an entry of the
  // slot that is no file, a link pointing outside the game's folders); empty otherwise.
  std::string Refusal;
  // The target slot holds files already (sprite or attachment files, or entries in their way).
  bool TargetInUse = false;
  // What the change replaces: the files of a target slot in use and the genome copies made for it
  // before, and genomes of the names the new genome copies get. The change is made only when the
  // user agreed (the window's question, --replace). A link among them is written through when a
  // new file takes its name, else the link itself goes.
  std::vector<std::filesystem::path> Overwritten;
  // The files the change writes, in the order it writes them.
  std::vector<std::filesystem::path> NewFiles;
  // Parts that have an offset, which a sprite file cannot hold (a bake only; by name).
  std::vector<std::string> PartsWithOffsets;
  // Genomes of the Genetics folder the change could not read (one line each, naming the file): no
  // copy is made of them, nor are they replaced.
  std::vector<std::string> Warnings;
};

// What a change into `target` replaces, in one line, the first `shown` names and how many more:
// "slot norn Q is in use (a00q.c16, a04q.c16 and 202 more)", or for a free slot where only genome
// copies of the new names stand, "slot norn Q is free, but the genome copy norn.x-q.gen already
// exists". Empty when the change replaces nothing.
std::string ReplacedText(const BreedChangePlan& plan, const BreedSlot& target, size_t shown);

// Copying (or, with `move`, moving) the breed in `from` to the slot letter `toLetter` of the same
// genus. With `replace`, the files of a used target slot are replaced (all of them go, also those
// the source has no file for); without, Overwritten names them and the batch is left empty.
BreedChangePlan PlanBreedCopy(const BreedFiles& files, const BreedSlot& from, int toLetter, bool move, bool replace);

// The name of a genome copied for the slot letter: the letter, in lower case, added before the
// extension ("norn.meadow.gen" → "norn.meadow-q.gen").
std::string GenomeCopyName(const std::string& name, int letter);

// The genome's bytes with every appearance gene that names `from` (its variant and genus read as
// the game reads them) pointing at `toLetter` instead; nothing when no gene names the slot or the
// bytes are no genome (then `unreadable`, when given, says why). Only a gene whose three payload
// bytes are its own is changed: where the next gene's marker or the end marker starts among them,
// or an earlier gene's payload runs over them, changing the byte would change another gene too,
// and the gene is left as it is.
std::optional<std::string> RetargetGenome(std::string_view bytes, const BreedSlot& from, int toLetter,
                                          std::string* unreadable = nullptr);

// Baking the creature of `parts` (catalogue entries 0..16) into `to`. Every part's breed (letter
// and digit of its record) gives its sprite files at every stage and of both sexes the folder
// has; each is decoded with the part's pigment list and written as a 5-6-5 file under the new slot
// and genus (a drawn pixel the pigments make 0, which a sprite file cannot hold, is written as 1);
// its attachment files are copied likewise. Parts with an offset are named in PartsWithOffsets and
// refused (Refusal) unless `ignoreOffsets`. `replace` as for a copy.
BreedChangePlan PlanBreedBake(const BreedFiles& files, const PartSettingsTableType& parts, const BodyPartTable& bodyParts,
                              const BreedSlot& to, bool ignoreOffsets, bool replace);

// The genus a bake goes to when none is given: the Body's.
int BodyGenus(const PartSettingsTableType& parts);

// A sprite file's bytes decoded, coloured by `pigments` and written again as a 5-6-5 file with
// the same images, sizes and transparent pixels. Nothing, with the reason in `why`, when the file
// is damaged or a pigment step overflows.
std::optional<std::string> BakeSpriteBytes(std::string_view bytes, const PigmentList& pigments, std::string& why);

// The breed names of the program follow a change: a copy gives the target slot the source's names
// (both sexes), a move also clears the source's, a bake names both sexes of its slot `name`.
void CarryBreedNames(BreedNameTable& names, const BreedSlot& from, int toLetter, bool move);
void NameBakedBreed(BreedNameTable& names, const BreedSlot& to, const std::string& name);

// After a change: the breed list searched again, the attachment tables read again from the game
// folder, and the breed names and the breed list written to the program folder.
void ReloadBreedTables(Context& context, ProgressBar& progress);

// The files a change took away and wrote no new file in place of (a replaced file was written,
// not removed).
std::vector<std::filesystem::path> FilesGone(const FileBatchResult& result);

// Logs each file written and removed ("Breeds: wrote PATH", "Breeds: removed PATH") at level 2, and
// set-aside files that could not be removed at level 1.
void LogBatchResult(LogSink& log, const FileBatchResult& result);

}  // namespace kav
