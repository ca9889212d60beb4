// The rules of the Body data editor, without a window: which attachment file a breed, sex, life
// stage and part show (the file itself, or the one the game borrows its points from), the names
// and roles of a part's points from the catalogue, the helpers (copy a pose, mirror the facing
// poses, copy from a reference breed), the checks, the history of every open file, saving, and
// the creature drawn from the points in memory.
#pragma once

#include <compare>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/file_lookup.h"
#include "core/part_settings.h"
#include "gamedata/att_text.h"

namespace kav {

// One attachment file: the game's part number (0..16, letters a..q), breed letter index (0..25),
// species-and-gender digit and life stage.
struct BodyDataKey {
  int32_t Part = 0;
  int32_t Breed = 0;
  int32_t Digit = 0;
  int32_t Age = 4;
  auto operator<=>(const BodyDataKey&) const = default;
  // "A04A.att", as the game names it.
  std::string FileName() const;
  // The head file of the same breed, digit and stage: the game reads a stage's files only when it is there.
  BodyDataKey Head() const { return {0, Breed, Digit, Age}; }
};

// Where the points shown for a file come from.
struct ATTSource {
  // The file read (the asked one, or the one the game borrows from), when there is one.
  std::optional<BodyDataKey> From;
  std::string Path;  // as found on the disk
  // The asked file itself is there.
  bool Own = false;
};

// The file whose points the game uses for `wanted`, as the attachment index does: the file itself
// when it is there; otherwise the part's file of the attachment set the index gives the breed,
// digit and stage: the nearest younger stage with a head file, then (female) the same breed's male,
// then breed A's male, then breed A's female, each of those also by the nearest younger stage.
// Only breeds `listed` (the breed list: the loader reads no others) count. No file: From empty.
ATTSource FindATTSource(const FolderView* bodyData, const std::string& bodyDataFolder, const BodyDataKey& wanted,
                        const std::vector<BreedListEntry>& listed);

// What a point of a part is for.
enum class PointRole {
  Hang,   // the point the part hangs by, on its parent's joint
  Child,  // a part hangs on it
  Free,   // nothing hangs on it (the mouth, the end of a limb)
};

struct PointInfo {
  std::string Name;
  PointRole Role = PointRole::Free;
  int32_t ChildPart = -1;  // catalogue index of the part hanging here
};

// The points of the catalogue part `cataloguePart`, in file order, named from the catalogue: the
// Body's joints by the parts hanging on them ("Neck" for the Head), another part's first point
// "Hangs on <parent>", its other points by the parts hanging on them, "Mouth" for the Head's
// second, "End" for a point nothing hangs on.
std::vector<PointInfo> PartPoints(const BodyPartTable& bodyParts, int32_t cataloguePart);

// The pairs of points that change sides when the creature turns round: points whose hanging parts
// are each other's mirror part (the Body's thighs and humeri, the Head's ears).
std::vector<std::pair<int32_t, int32_t>> PairedPoints(const BodyPartTable& bodyParts, int32_t cataloguePart);

// The size of a part's sprite image for one pose; 0 x 0 when there is none.
struct FrameSize {
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const FrameSize&) const = default;
};
using PoseFrames = std::array<FrameSize, kATTPoses>;

// True when the point lies outside its image (a pose without image has every point outside).
bool PointOutside(const ATTPoint& point, const FrameSize& frame);

enum class MirrorWay { RightToLeft, LeftToRight };
// The poses facing right (0..3) and left (4..7): `way` copies one side's points onto the other's
// poses of the same angle, x becoming w - 1 - x with w the target pose's own image width, y kept.
// With `swapPairs` the paired points trade places as well (what was the left ear's point becomes the
// right ear's), as when the creature turns round; without, each point keeps its own.
PosePoints MirrorPoses(const PosePoints& points, MirrorWay way, const PoseFrames& frames,
                       const std::vector<std::pair<int32_t, int32_t>>& pairs, bool swapPairs);

// Clamps a coordinate into the 16-bit range the files hold.
int32_t ClampCoordinate(int64_t value);

// What was on the disk when a document was read.
struct BodyDataDisk {
  // The bytes the points were read from (the file itself, or the one the game borrows from).
  std::string SourceBytes;
  // The bytes of the file Save writes, as read; nothing when it was not there.
  std::optional<std::string> TargetBytes;
  // Why the file the points come from could not be read, in the words after its path ("could not
  // be read (NewLoadATT: Error 7:Out of memory): ..."); empty when it was read.
  std::string Unreadable;
};

// One open attachment file with its history: every change is one step that Undo takes back.
class BodyDataDocument {
 public:
  BodyDataDocument(BodyDataKey key, ATTText text, ATTSource source, std::string targetPath, BodyDataDisk disk = {});

  const BodyDataKey& Key() const { return key_; }
  const ATTText& Text() const { return text_; }
  const ATTSource& Source() const { return source_; }
  const BodyDataDisk& Disk() const { return disk_; }
  // The file Save writes (in the game folder's Body Data), as it is named on the disk when it is there.
  const std::string& TargetPath() const { return targetPath_; }
  // Its name ("b04a.att" when the disk spells it so; "B04A.att" for a file not made yet).
  std::string FileName() const;
  // The name of the file the points come from, as on the disk; the game's name when there is none.
  std::string SourceName() const;
  // The points came from another file or from none: Save makes the file.
  bool Borrowed() const { return !source_.Own; }
  // The file the points come from could not be read: nothing is shown, edited or saved.
  bool Unreadable() const { return !disk_.Unreadable.empty(); }
  // Its lines end in LF alone: the game reads it as one line. Shown, never edited or saved, until
  // its line ends are converted.
  bool LineFeedsAlone() const { return text_.LineFeedsAlone(); }
  // The points may be changed (and saved).
  bool Editable() const { return !Unreadable() && !LineFeedsAlone(); }
  const PosePoints& Points() const { return points_; }
  // The points differ from what the file holds (or the file is not there yet and points changed).
  bool Modified() const { return version_ != savedVersion_; }
  // The file was found changed on the disk while this document had unsaved edits.
  bool ChangedOnDisk() const { return changedOnDisk_; }
  void MarkChangedOnDisk(bool changed) { changedOnDisk_ = changed; }

  // Each a step of its own; false (and no step) when nothing changes or the document is not Editable.
  bool SetPoint(int32_t pose, int32_t point, ATTPoint value);
  bool SetPoints(const PosePoints& points);
  // A drag: the points move with the mouse, and the whole drag is one step.
  void BeginGesture();
  bool MoveInGesture(int32_t pose, int32_t point, ATTPoint value);
  void EndGesture();

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  bool Undo();
  bool Redo();

  // The bytes Save writes.
  std::string Bytes() const { return text_.Write(points_); }
  // After the file was written: it holds `bytes` now, at `path`; the history stays.
  void Saved(const std::string& bytes, const std::string& path);
  // What `fresh` (the same file read from the disk again) holds, in place of what this one read:
  // its points are a step (Undo brings the ones before back), and nothing is unsaved then.
  void ReadAgain(const BodyDataDocument& fresh);

 private:
  struct Step {
    PosePoints points;
    int64_t version;
  };
  void Push();

  BodyDataKey key_;
  ATTText text_;
  ATTSource source_;
  std::string targetPath_;
  BodyDataDisk disk_;
  PosePoints points_;
  int64_t version_ = 0;
  int64_t savedVersion_ = 0;
  int64_t nextVersion_ = 1;
  std::vector<Step> undo_, redo_;
  bool inGesture_ = false;
  bool gestureMoved_ = false;
  bool changedOnDisk_ = false;
};

// What the window chooses: breed letter, species (0..3), sex, life stage, catalogue part, pose.
struct BodyDataChoice {
  int32_t Breed = 0;
  int32_t Genus = 0;
  bool Female = false;
  int32_t Age = 4;
  int32_t CataloguePart = 0;
  int32_t Pose = 0;
  int32_t Digit() const { return Genus + (Female ? 4 : 0); }
  bool operator==(const BodyDataChoice&) const = default;
};

// One finding of the checks, for the window's list.
struct BodyDataCheck {
  enum class Kind {
    PointOutside, MissingPoses, MissingPoints, Damaged, ChildOffParent, NoHeadFile, Borrowed,
    Unreadable,     // the file could not be read: it cannot be edited
    LineFeedsAlone  // its lines end in LF alone: read-only until converted
  };
  Kind What;
  int32_t Pose = -1;   // the pose it is about, -1 for the whole file
  int32_t Point = -1;  // the point, -1 for none
  std::string Text;
};

// The editor: the open files (one history each), the choice, the helpers and saving.
class BodyDataEditor {
 public:
  // Takes the game folder, catalogue, breed list and attachment tables of `state` (copied).
  explicit BodyDataEditor(const AppState& state);

  // After a rescan or a save: the tables the creature is drawn from again. Open files stay.
  void Reload(const AppState& state);

  const AppState& State() const { return state_; }
  // The breeds to choose from: one entry per breed letter and species of the breed list.
  struct Breed {
    int32_t Letter;
    int32_t Genus;
    std::string Text;
  };
  std::vector<Breed> Breeds() const;

  const BodyDataChoice& Choice() const { return choice_; }
  // Opens the chosen file (read from the disk the first time it is chosen, else as left).
  void Choose(const BodyDataChoice& choice);
  BodyDataKey KeyOf(const BodyDataChoice& choice) const;
  BodyDataDocument& Current();
  const BodyDataDocument& Current() const;
  std::vector<PointInfo> CurrentPoints() const;

  // The image sizes of a catalogue part of the chosen creature (its sprite file as the drawing
  // finds it), read once per file.
  const PoseFrames& Frames(int32_t cataloguePart);
  // The path of that sprite file.
  std::string SpritePath(int32_t cataloguePart, const BodyDataChoice& choice) const;

  // The helpers on the current file, each one step.
  bool CopyPose(int32_t from, int32_t to);
  bool Mirror(MirrorWay way, bool swapPairs);
  // The current part's points of the reference (its file, or what the game borrows for it).
  bool CopyFromReference(const BodyDataChoice& reference);

  std::vector<BodyDataCheck> Checks();

  // The creature of a choice: every part of its breed and sex in its pose, the global settings at
  // its stage (nothing else changed).
  PartSettingsTableType CreatureParts(const BodyDataChoice& choice) const;
  GlobalSettings CreatureGlobals(const BodyDataChoice& choice) const;
  // The tables with every open file's points in place of what was read, for drawing the chosen
  // creature: a file's points go into the attachment set its breed, digit and stage use.
  AppState PreviewState() const;

  // The answers a save may need before it writes; each lets it go past one question.
  struct SaveConsent {
    bool Create = false;          // the points were borrowed: make the chosen file
    bool Overwrite = false;       // Save as: replace the file that is there
    bool DropTargetEdits = false; // Save as: the file written is open here with unsaved edits
    bool ChangedOnDisk = false;   // the file changed on the disk since it was read: write over it
    bool ReadOnly = false;        // the file is read-only: replace it all the same (it becomes writable)
  };
  enum class SaveOutcome {
    Saved,
    NeedsConfirmation,  // Create (Save) or Overwrite (Save as) is asked for
    TargetEdited,       // DropTargetEdits is asked for
    ChangedOnDisk,      // ChangedOnDisk is asked for (or the file is read again)
    ReadOnly,           // ReadOnly is asked for
    Failed,             // nothing was written; `error` says why
  };
  // Saves the current file, as far as `consent` lets it: the file's bytes on the disk are compared
  // with those read first; a symbolic link in the file's place is written through when what it
  // points to lies in the game folder, else refused; a read-only file is only replaced with consent.
  SaveOutcome Save(const SaveConsent& consent, std::string& error);
  // The same for any open file.
  SaveOutcome SaveFile(const BodyDataKey& key, const SaveConsent& consent, std::string& error);
  // Saves the current points as another breed slot or stage of the same part: that file is then
  // the one open (with a history of its own). An existing file is replaced only with Overwrite, one
  // open here with unsaved edits only with DropTargetEdits.
  SaveOutcome SaveAs(const BodyDataChoice& target, const SaveConsent& consent, std::string& error);
  // Writes the file the current points come from with every line end a CR LF pair
  // (ATTText::WithCrLfLineEnds), when its lines end in LF alone; then reads it again. Its bytes on
  // the disk are compared with those read first, as Save does (ChangedOnDisk); links and read-only
  // files as Save treats them.
  SaveOutcome ConvertLineEnds(const SaveConsent& consent, std::string& error);
  // Throws away the current file's edits (a step: Undo brings them back), reading it again from the
  // disk. False when the points stayed as they were.
  bool Revert();
  bool Revert(const BodyDataKey& key);
  // Every open file read again from the disk: one without unsaved edits takes what the disk holds
  // now (ReadAgain); one with unsaved edits is marked ChangedOnDisk when the file it writes changed.
  void ReadOpenFilesAgain();
  // Every open file with unsaved changes.
  std::vector<BodyDataKey> Unsaved() const;
  // An open file, or nothing.
  const BodyDataDocument* Find(const BodyDataKey& key) const;
  // Forgets every open file (the window was closed and the changes thrown away).
  void CloseAll();

  // The name of a file of the Body Data folder as the disk spells it ("b04a.att"), the game's name
  // ("B04A.att") when it is not there.
  std::string FileNameOnDisk(const BodyDataKey& key) const;

  // The folder the files are written to, as the game spells it.
  std::string BodyDataFolder() const;

 private:
  BodyDataDocument Open(const BodyDataKey& key) const;
  // The path of a file of the Body Data folder as the disk names it now (the game's name when it
  // is not there), and whether it is there.
  std::string PathOnDisk(const BodyDataKey& key, bool& there) const;
  // Writes `bytes` to `path` (behind a link in its place when that points into the game folder).
  SaveOutcome WriteFile(const std::string& path, const std::string& bytes, const SaveConsent& consent,
                        std::string& error) const;

  AppState state_;
  BodyDataChoice choice_;
  std::map<BodyDataKey, BodyDataDocument> open_;
  std::map<std::string, PoseFrames> frames_;
};

}  // namespace kav
