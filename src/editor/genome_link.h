// A genome opened in the main window, and how long it stays in force. Opening it puts its look at
// the current age into the part settings (each part's breed and its pigment list, nothing else).
// While it is in force the status bar names it, and a change of "Age" by the user puts its look
// for the new life stage in again, instead of applying the panels, so that stepping through the
// ages shows the creature grow as in the game. Any "Set" or "Default" by the user, opening a
// creature file and a rescan end it. Opening draws the creature at once, whatever "Autoredraw"
// says; the look of a new age is drawn as "Autoredraw" says.
#pragma once

#include <optional>
#include <string>

#include "core/catalogue.h"
#include "core/part_settings.h"
#include "datafiles/genome_file.h"
#include "editor/genome_look.h"

namespace kav {

// The choices that go with opening a genome.
struct GenomeChoice {
  Sex sex = Sex::Female;
  int variant = 1;  // 1..8
  bool operator==(const GenomeChoice&) const = default;
};

class GenomeLink {
 public:
  // The genome read from the file named `fileName`, with its choices, in force from now on.
  void Open(Genome genome, std::string fileName, GenomeChoice choice);
  // The genome of an exported creature, in force as Open puts it; the status bar shows
  // `statusText` ("Bramble — female norn, adult") instead of the file's name.
  void OpenExport(Genome genome, std::string statusText, GenomeChoice choice);
  void End();
  bool InForce() const { return genome_.has_value(); }
  const GenomeChoice& Choice() const { return choice_; }
  // The genome in force; nullptr when none is.
  const Genome* InForceGenome() const { return genome_ ? &*genome_ : nullptr; }

  // "Genome: norn.bengal46.gen, female" (with ", variant N" when it is not 1); empty when none is
  // in force.
  std::string StatusText() const;

  // The genome's look at `stage` into parts 0..16 (installed breeds from `imagesFolder`). Nothing
  // when no genome is in force.
  void PutLook(int stage, const BodyPartTable& bodyParts, const std::string& imagesFolder,
               PartSettingsTableType& parts) const;

  // The user chose a line of "Age"; told before the part editor hears of it.
  void AgeChoosing();
  // A "Set" (`set`) or "Default" of the part editor is about to apply. Gives whether it goes on:
  // the "Set" that "Autoset" makes of the age just chosen does not, since the genome follows the
  // new age instead; any other ends the genome's hold.
  bool Applying(bool set);
  // After the part editor heard of the chosen age: true when the genome's look is to be put in
  // again for it.
  bool AgeChosen();

  // Why the genome's look was put into the part settings.
  enum class LookPut { Opened, AgeChosen };
  // Whether the creature is drawn again at once after its look was put in `why`, with
  // "Autoredraw" checked or not: the look of a genome just opened always is, since the player
  // asked to see it; the look of a newly chosen age only with "Autoredraw", like any change.
  static bool DrawsAfter(LookPut why, bool autoRedraw);

 private:
  std::optional<Genome> genome_;
  std::string fileName_;
  std::string exportText_;  // the status of an exported creature; empty for a genome file
  GenomeChoice choice_;
  bool ageChoosing_ = false;
};

}  // namespace kav
