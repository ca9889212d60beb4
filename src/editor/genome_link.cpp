/*
 * Holds the opened genome and decides which user actions release it. Whether genome_ has a value
 * is the sole test of being in force. An age change is bracketed by AgeChoosing and AgeChosen, and
 * ageChoosing_ tells an Applying call between them that a Set comes from the new age.
 */
#include "editor/genome_link.h"

#include <utility>

namespace kav {

void GenomeLink::Open(Genome genome, std::string fileName, GenomeChoice choice) {
  genome_ = std::move(genome);
  fileName_ = std::move(fileName);
  choice_ = choice;
  exportText_.clear();
  ageChoosing_ = false;
}

void GenomeLink::OpenExport(Genome genome, std::string statusText, GenomeChoice choice) {
  Open(std::move(genome), std::string(), choice);
  // Must follow Open, which clears exportText_.
  exportText_ = std::move(statusText);
}

void GenomeLink::End() {
  genome_.reset();
  fileName_.clear();
  exportText_.clear();
  ageChoosing_ = false;
}

std::string GenomeLink::StatusText() const {
  if (!genome_) return {};
  if (!exportText_.empty()) return exportText_;
  std::string text = "Genome: " + fileName_ + ", " + SexName(choice_.sex);
  if (choice_.variant != 1) text += ", variant " + std::to_string(choice_.variant);
  return text;
}

void GenomeLink::PutLook(int stage, const BodyPartTable& bodyParts, const std::string& imagesFolder,
                         PartSettingsTableType& parts) const {
  if (!genome_) return;
  PutGenome(*genome_, choice_.sex, choice_.variant, stage, bodyParts, imagesFolder, parts);
}

void GenomeLink::AgeChoosing() { ageChoosing_ = InForce(); }

bool GenomeLink::Applying(bool set) {
  if (!InForce()) return true;
  // A Default gets past this even during an age change and reaches End, which also clears the
  // flag, so AgeChosen then gives false.
  if (set && ageChoosing_) return false;
  End();
  return true;
}

bool GenomeLink::AgeChosen() {
  const bool again = ageChoosing_ && InForce();
  ageChoosing_ = false;
  return again;
}

bool GenomeLink::DrawsAfter(LookPut why, bool autoRedraw) { return why == LookPut::Opened || autoRedraw; }

}  // namespace kav
