/*
 * Edits the attachment points of body parts, sixteen poses to a file, and checks, previews and
 * saves them. A choice of part, breed and age becomes a key; the editor finds the file that
 * supplies the key's points, which may belong to a fallback breed or a lower age, and keeps one
 * document per key in open_. Documents hold the points with their undo history and the bytes last
 * seen on disk, which saving compares with the disk before it writes. Checks and the preview lay
 * the open documents over a copy of the program's tables, so unsaved edits show there without
 * altering state_.
 */
#include "editor/body_data.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <set>

#include "core/atomic_file.h"
#include "core/path_text.h"
#include "core/platform_paths.h"
#include "core/sprite_names.h"
#include "gamedata/att_files.h"
#include "render/c16_reader.h"
#include "render/sprite_naming.h"

namespace kav {

namespace {

// Takes the messages of ReadImage in Frames, so a sprite that cannot be read shows up just as
// frames of size 0.
class QuietLog : public LogSink {
 public:
  void dLog(int32_t, const std::string&) override {}
};

// The breed letter and digit of a breed-list tag ("A4").
std::optional<std::pair<int32_t, int32_t>> TagKey(const std::string& tag) {
  // The size is tested first because front() and back() need a character to read. Only the first
  // and last characters count: "A4" gives (0, 4), "C1" gives (2, 1).
  if (tag.size() < 2 || tag.front() < 'A' || tag.front() > 'Z' || tag.back() < '0' || tag.back() > '9')
    return std::nullopt;
  return std::make_pair(tag.front() - 'A', tag.back() - '0');
}

// A tag that TagKey cannot read yields nullopt, which equals no pair, so such entries match
// nothing.
bool Listed(const std::vector<BreedListEntry>& listed, int32_t breed, int32_t digit) {
  for (const BreedListEntry& entry : listed) {
    if (TagKey(entry.Tag) == std::make_pair(breed, digit)) return true;
  }
  return false;
}

// A folder that could not be opened (null) counts as holding no files; hidden files count as
// present.
bool HasFile(const FolderView* folder, const BodyDataKey& key) {
  return folder && folder->HasFile(key.FileName(), FileKind::AnyIncludingHidden);
}

std::string Joined(const std::string& folder, const std::string& name) { return folder + kPathSeparator + name; }

// The name of a file as the folder spells it, else as the game names it.
std::string OnDiskName(const FolderView* folder, const BodyDataKey& key) {
  // Both names are lowered before they are compared, and the first match in the folder's order
  // wins. The cast to unsigned char is needed because std::tolower is undefined for negative char
  // values, which UTF-8 names can contain.
  const std::string wanted = key.FileName();
  if (!folder) return wanted;
  std::string lower = wanted;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const std::string& name : folder->Names()) {
    std::string other = name;
    for (char& c : other) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (other == lower) return name;
  }
  return wanted;
}

std::string PoseText(int32_t pose) { return "Pose " + std::to_string(pose); }

// Why a document that is not Editable is not saved.
std::string NotEditable(const BodyDataDocument& document) {
  // Unreadable is asked first; the remaining reason for a document not to be editable is line ends
  // of LF alone, which ConvertLineEnds can change.
  return document.FileName() +
         (document.Unreadable() ? " could not be read" : " is read-only until its line ends are converted") +
         ": nothing was written";
}

}  // namespace

// SpriteBaseName wants the age before the breed, whereas the key is laid out as part, breed,
// digit, age; mind the order when filling either.
std::string BodyDataKey::FileName() const { return SpriteBaseName(Part, Age, Breed, Digit) + ".att"; }

// Finds the file whose points stand for `wanted`. The part's own file wins at once, without a look
// at the breed list or the head file. Otherwise a fallback chain is walked: for breed 2, digit 5
// it is (2,5), (2,1), (0,1), (0,5), each tried from the wanted age down to 0. From stays empty
// when nothing supplies the points.
ATTSource FindATTSource(const FolderView* bodyData, const std::string& bodyDataFolder, const BodyDataKey& wanted,
                        const std::vector<BreedListEntry>& listed) {
  ATTSource source;
  auto found = [&](const BodyDataKey& key) {
    source.From = key;
    source.Path = Joined(bodyData ? Utf8FromPath(bodyData->Path()) : bodyDataFolder, OnDiskName(bodyData, key));
  };
  if (HasFile(bodyData, wanted)) {
    found(wanted);
    source.Own = true;
    return source;
  }
  // The attachment index's order: the breed itself, then its fallbacks.
  std::vector<std::pair<int32_t, int32_t>> chain = {{wanted.Breed, wanted.Digit}};
  // Digits 4 to 7 fall back on the digit four lower, first in their own breed, then in breed A;
  // digits 0 to 3 go straight to breed A with the same digit.
  if (wanted.Digit >= 4 && wanted.Digit < 8) {
    chain.push_back({wanted.Breed, wanted.Digit - 4});
    chain.push_back({0, wanted.Digit - 4});
  }
  chain.push_back({0, wanted.Digit});
  for (const auto& [breed, digit] : chain) {
    // A breed missing from the list is passed over even when its files lie in the folder.
    if (!Listed(listed, breed, digit)) continue;
    for (int32_t age = wanted.Age; age >= 0; --age) {
      const BodyDataKey set{0, breed, digit, age};
      // The file of part 0 decides whether a set exists. The search ends at the first set found,
      // even if that set lacks the wanted part, so points are not mixed in from a later fallback.
      if (!HasFile(bodyData, set)) continue;
      const BodyDataKey part{wanted.Part, breed, digit, age};
      if (HasFile(bodyData, part)) found(part);
      return source;  // the set is this one, with or without the part's file
    }
  }
  return source;
}

// Names each point of a part's file; the index in the result is the point's number in the file.
// All start as free "End" points, then point 0 of a part with a parent becomes its hanging point,
// and the points that carry children take the children's names. A part number outside the
// catalogue gives an empty list.
std::vector<PointInfo> PartPoints(const BodyPartTable& bodyParts, int32_t cataloguePart) {
  std::vector<PointInfo> points;
  if (cataloguePart < 0 || cataloguePart >= kPartCount) return points;
  const BodyPartInfo& info = bodyParts[cataloguePart];
  points.resize(static_cast<size_t>(ATTPointCount(info.FilePart)), PointInfo{"End", PointRole::Free, -1});
  auto name = [&](int32_t point, int32_t child) {
    // A joint beyond the points this file part has is ignored. When two children fall on one
    // point, the later one in SubParts order keeps it.
    if (point < 0 || point >= static_cast<int32_t>(points.size())) return;
    const bool head = bodyParts[child].FaceFrames;
    points[point] = PointInfo{head ? std::string("Neck") : bodyParts[child].Name, PointRole::Child, child};
  };
  // This comes before the loop over the children, so a child that sits on point 1 replaces the
  // name "Mouth".
  if (info.Parent != -1) {
    points[0] = PointInfo{"Hangs on " + bodyParts[info.Parent].Name, PointRole::Hang, -1};
    if (info.FaceFrames && points.size() > 1) points[1].Name = "Mouth";
  }
  for (int32_t child : SubParts(bodyParts, cataloguePart)) {
    const BodyPartInfo& c = bodyParts[child];
    // Joints count single numbers while points are x, y pairs, hence the halving: BodyJoint 6 is
    // point 3. On a part that itself hangs on another, point 0 is taken by the hanging point, so
    // HeadJoint 4 becomes (4 + 2) / 2 = point 3, and a joint of 0 or less becomes point 1.
    if (info.Parent == -1) name(c.BodyJoint / 2, child);
    else if (c.HeadJoint > 0) name((c.HeadJoint + 2) / 2, child);
    else name(1, child);
  }
  return points;
}

// Finds points whose children mirror each other, such as a left and a right limb on the same
// parent. Each pair is listed once, lower index first, because j starts after i.
std::vector<std::pair<int32_t, int32_t>> PairedPoints(const BodyPartTable& bodyParts, int32_t cataloguePart) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  const std::vector<PointInfo> points = PartPoints(bodyParts, cataloguePart);
  for (size_t i = 0; i < points.size(); ++i) {
    for (size_t j = i + 1; j < points.size(); ++j) {
      // Points without a child hold -1, which must not be used as an index into bodyParts.
      if (points[i].ChildPart < 0 || points[j].ChildPart < 0) continue;
      if (bodyParts[points[i].ChildPart].Symmetric == points[j].ChildPart)
        pairs.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(j));
    }
  }
  return pairs;
}

// Coordinates start at 0, so in a frame 60 wide x = 59 is inside and x = 60 is outside. A frame of
// 0 x 0, as Frames gives for a missing image, puts every point outside.
bool PointOutside(const ATTPoint& point, const FrameSize& frame) {
  return point.X < 0 || point.Y < 0 || point.X >= frame.Width || point.Y >= frame.Height;
}

// Holds a coordinate within 16 bits: 40000 becomes 32767. The parameter has 64 bits so that
// MirrorPoses can subtract before the limit is applied without overflowing.
int32_t ClampCoordinate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

// Copies poses 0 to 3 mirrored onto 4 to 7, or the other way round; poses 8 to 15 come back
// unchanged. Reading from `points` and writing to `mirrored` keeps the source whole. The result is
// a new set of points, which the caller hands to SetPoints as one edit.
PosePoints MirrorPoses(const PosePoints& points, MirrorWay way, const PoseFrames& frames,
                       const std::vector<std::pair<int32_t, int32_t>>& pairs, bool swapPairs) {
  PosePoints mirrored = points;
  for (int32_t angle = 0; angle < 4; ++angle) {
    const int32_t from = way == MirrorWay::RightToLeft ? angle : angle + 4;
    const int32_t to = way == MirrorWay::RightToLeft ? angle + 4 : angle;
    // The mirrored point lands in the target's image, so that image's width counts; the source's
    // width stands in when the target has none.
    const int32_t width = frames[to].Width > 0 ? frames[to].Width : frames[from].Width;
    const std::vector<ATTPoint>& source = points[from];
    std::vector<ATTPoint>& target = mirrored[to];
    target.resize(source.size());
    for (size_t k = 0; k < source.size(); ++k) {
      size_t into = k;
      if (swapPairs) {
        // With swapping, a point moves to its partner's index: for the pair (1, 2), source point 1
        // is written to 2 and 2 to 1. Points in no pair keep their index.
        for (const auto& [a, b] : pairs) {
          if (static_cast<size_t>(a) == k) into = static_cast<size_t>(b);
          else if (static_cast<size_t>(b) == k) into = static_cast<size_t>(a);
        }
      }
      if (into >= target.size()) continue;
      // The -1 maps the first column onto the last: with width 50, x = 10 becomes 39 and x = 0
      // becomes 49. The height is not touched.
      target[into] = {ClampCoordinate(int64_t{width} - 1 - source[k].X), source[k].Y};
    }
  }
  return mirrored;
}

// ---- BodyDataDocument

BodyDataDocument::BodyDataDocument(BodyDataKey key, ATTText text, ATTSource source, std::string targetPath,
                                   BodyDataDisk disk)
    : key_(key), text_(std::move(text)), source_(std::move(source)), targetPath_(std::move(targetPath)),
      disk_(std::move(disk)), points_(text_.Points()) {}

// Names the file that saving writes; SourceName names the one the points were read from. The two
// differ for a borrowed document.
std::string BodyDataDocument::FileName() const { return Utf8FromPath(PathFromUtf8(targetPath_).filename()); }

std::string BodyDataDocument::SourceName() const {
  if (!source_.Path.empty()) return Utf8FromPath(PathFromUtf8(source_.Path).filename());
  return source_.From ? source_.From->FileName() : key_.FileName();
}

// Must run before points_ changes, since it stores the state to go back to. Each edit gets a fresh
// version number, and Undo and Redo bring a state's number back with its points, so savedVersion_
// goes on naming the saved state. A new edit ends the chance to redo.
void BodyDataDocument::Push() {
  undo_.push_back({points_, version_});
  redo_.clear();
  version_ = nextVersion_++;
}

// Returns true only when the point really changed. The value is limited before the comparison, so
// dragging further past the 16-bit limit adds no undo steps.
bool BodyDataDocument::SetPoint(int32_t pose, int32_t point, ATTPoint value) {
  if (!Editable()) return false;
  if (pose < 0 || pose >= kATTPoses || point < 0 || point >= static_cast<int32_t>(points_[pose].size())) return false;
  value = {ClampCoordinate(value.X), ClampCoordinate(value.Y)};
  if (points_[pose][point] == value) return false;
  Push();
  points_[pose][point] = value;
  return true;
}

// Replaces all poses as a single undo step. The number of points in each pose is kept: surplus
// points are dropped and missing ones get the default point. If the fitted points equal the
// present ones, nothing is recorded and the result is false.
bool BodyDataDocument::SetPoints(const PosePoints& points) {
  if (!Editable()) return false;
  PosePoints fitted = points;
  for (int32_t pose = 0; pose < kATTPoses; ++pose) {
    fitted[pose].resize(points_[pose].size());
    for (ATTPoint& p : fitted[pose]) p = {ClampCoordinate(p.X), ClampCoordinate(p.Y)};
  }
  if (fitted == points_) return false;
  Push();
  points_ = fitted;
  return true;
}

// Moves up to EndGesture share one undo step. The step is not recorded here but at the first move
// that changes something, so a plain click leaves no trace in the history.
void BodyDataDocument::BeginGesture() {
  inGesture_ = true;
  gestureMoved_ = false;
}

// Without a gesture under way this is an ordinary SetPoint with its own undo step.
bool BodyDataDocument::MoveInGesture(int32_t pose, int32_t point, ATTPoint value) {
  if (!inGesture_) return SetPoint(pose, point, value);
  if (!Editable()) return false;
  if (pose < 0 || pose >= kATTPoses || point < 0 || point >= static_cast<int32_t>(points_[pose].size())) return false;
  value = {ClampCoordinate(value.X), ClampCoordinate(value.Y)};
  if (points_[pose][point] == value) return false;
  // Later moves of the gesture overwrite the point without a push; one undo therefore returns to
  // the position before the drag, not to the last mouse step.
  if (!gestureMoved_) {
    Push();
    gestureMoved_ = true;
  }
  points_[pose][point] = value;
  return true;
}

void BodyDataDocument::EndGesture() { inGesture_ = false; }

// The present state goes to redo_ before the older one replaces it, version included. Undoing back
// to the saved state thus makes version_ equal savedVersion_ again.
bool BodyDataDocument::Undo() {
  if (undo_.empty()) return false;
  redo_.push_back({points_, version_});
  points_ = undo_.back().points;
  version_ = undo_.back().version;
  undo_.pop_back();
  return true;
}

// Does not go through Push, which would clear the remaining redo steps and hand out a new version
// number.
bool BodyDataDocument::Redo() {
  if (redo_.empty()) return false;
  undo_.push_back({points_, version_});
  points_ = redo_.back().points;
  version_ = redo_.back().version;
  redo_.pop_back();
  return true;
}

// Makes the written bytes the new basis: the document now has its own file, and both byte copies
// match the disk, so the next save sees no foreign change. Points and history stay, so edits made
// before the save can still be undone.
void BodyDataDocument::Saved(const std::string& bytes, const std::string& path) {
  text_ = ATTText::Read(bytes, key_.Part);
  source_ = ATTSource{key_, path, true};
  targetPath_ = path;
  disk_ = BodyDataDisk{bytes, bytes, {}};
  savedVersion_ = version_;
  changedOnDisk_ = false;
}

// Takes the file side from a newly opened document of the same key. Differing points come in as an
// ordinary edit, so Undo brings the former points back, yet the state counts as saved because
// savedVersion_ is set after the push.
void BodyDataDocument::ReadAgain(const BodyDataDocument& fresh) {
  text_ = fresh.text_;
  source_ = fresh.source_;
  targetPath_ = fresh.targetPath_;
  disk_ = fresh.disk_;
  if (fresh.points_ != points_) {
    Push();
    points_ = fresh.points_;
  }
  savedVersion_ = version_;
  changedOnDisk_ = false;
}

// ---- BodyDataEditor

BodyDataEditor::BodyDataEditor(const AppState& state) : state_(state) {}

// Image sizes are cached by path and are not read again until this clears them. Open documents are
// left alone; ReadOpenFilesAgain brings those up to date.
void BodyDataEditor::Reload(const AppState& state) {
  state_ = state;
  frames_.clear();
}

// The two settings are joined as they stand, with no separator put between them. If the path
// cannot be resolved, the joined text is returned, so messages and new paths still have a folder
// to name.
std::string BodyDataEditor::BodyDataFolder() const {
  const std::string folder = state_.C3Dir + state_.BodyDataSubdir;
  if (std::optional<std::filesystem::path> real = ResolvePath(PathFromUtf8(folder))) return Utf8FromPath(*real);
  return folder;
}

std::vector<BodyDataEditor::Breed> BodyDataEditor::Breeds() const {
  std::vector<Breed> breeds;
  std::set<std::pair<int32_t, int32_t>> seen;
  for (const BreedListEntry& entry : state_.BreedList) {
    const std::optional<std::pair<int32_t, int32_t>> key = TagKey(entry.Tag);
    // Digits four apart count as one breed: A1 and A5 both give genus 1, and the first of them in
    // the list supplies the text. Digits 8 and 9 are left out.
    if (!key || key->second >= 8) continue;
    const int32_t genus = key->second % 4;
    if (!seen.insert({key->first, genus}).second) continue;
    breeds.push_back({key->first, genus, entry.Text});
  }
  return breeds;
}

// Turns the catalogue number into the number used in file names. Catalogue parts with the same
// FilePart get the same key and so share one open document; a part outside the catalogue is
// treated as file part 0.
BodyDataKey BodyDataEditor::KeyOf(const BodyDataChoice& choice) const {
  const int32_t part = choice.CataloguePart >= 0 && choice.CataloguePart < kPartCount
                           ? state_.BodyParts[choice.CataloguePart].FilePart
                           : 0;
  return {part, choice.Breed, choice.Digit(), choice.Age};
}

// Reads a document fresh from the disk and does not touch open_, so it also serves for comparing,
// reverting and looking at a reference.
BodyDataDocument BodyDataEditor::Open(const BodyDataKey& key) const {
  const std::string folder = BodyDataFolder();
  const std::optional<FolderView> view = FolderView::Open(PathFromUtf8(folder));
  ATTSource source = FindATTSource(view ? &*view : nullptr, folder, key, state_.BreedList);
  BodyDataDisk disk;
  std::string problem;
  // On failure From stays set and the reason is kept, which tells an unreadable file apart from
  // one that does not exist.
  if (source.From && !ReadATTFile(source.Path, disk.SourceBytes, problem)) {
    disk.SourceBytes.clear();
    disk.Unreadable = problem;
  }
  // TargetBytes is what saving expects to find at the target. For borrowed points it stays unset,
  // meaning that no file was there.
  if (source.Own && disk.Unreadable.empty()) disk.TargetBytes = disk.SourceBytes;
  ATTText text = ATTText::Read(disk.SourceBytes, key.Part);
  // Has to be worked out before `source` is moved into the document on the next line.
  const std::string target = source.Own ? source.Path : Joined(folder, key.FileName());
  return BodyDataDocument(key, std::move(text), std::move(source), target, std::move(disk));
}

// Switches to another part, breed or age. Documents opened earlier stay in open_ with their edits
// and history, so going back to one does not read it again.
void BodyDataEditor::Choose(const BodyDataChoice& choice) {
  choice_ = choice;
  choice_.Pose = std::clamp(choice_.Pose, 0, kATTPoses - 1);
  const BodyDataKey key = KeyOf(choice_);
  auto it = open_.find(key);
  if (it == open_.end()) open_.emplace(key, Open(key));
  // A file that could not be read is tried again each time it is chosen.
  else if (it->second.Unreadable()) it->second = Open(key);
}

// Opens the chosen document if it is not open, for instance after CloseAll. The reference ends
// when the entry is erased, as SaveAs and CloseAll do.
BodyDataDocument& BodyDataEditor::Current() {
  const BodyDataKey key = KeyOf(choice_);
  auto it = open_.find(key);
  if (it == open_.end()) it = open_.emplace(key, Open(key)).first;
  return it->second;
}

// Despite being const this can add an entry to open_, because it runs the other overload.
const BodyDataDocument& BodyDataEditor::Current() const { return const_cast<BodyDataEditor*>(this)->Current(); }

std::vector<PointInfo> BodyDataEditor::CurrentPoints() const { return PartPoints(state_.BodyParts, choice_.CataloguePart); }

// The image is looked up by the catalogue part's file number, and the part is held within the
// catalogue so that the index is valid. A path is returned whether or not the image exists.
std::string BodyDataEditor::SpritePath(int32_t cataloguePart, const BodyDataChoice& choice) const {
  const std::string folder = state_.C3Dir + state_.ImagesSubdir;
  const std::optional<FolderView> view = FolderView::Open(PathFromUtf8(folder));
  const int32_t part = state_.BodyParts[std::clamp(cataloguePart, 0, kPartCount - 1)].FilePart;
  const std::string name = FindSpriteName(view ? &*view : nullptr, part, choice.Age, choice.Breed, choice.Digit());
  return Joined(view ? Utf8FromPath(view->Path()) : folder, name + ".c16");
}

// Gives the image size of each pose for the chosen breed and age. The result is cached even when
// reading failed, so a missing image is not tried again before Reload.
const PoseFrames& BodyDataEditor::Frames(int32_t cataloguePart) {
  const std::string path = SpritePath(cataloguePart, choice_);
  auto it = frames_.find(path);
  if (it != frames_.end()) return it->second;
  PoseFrames frames{};
  SpriteHeader header;
  SpriteIndex index;
  QuietLog quiet;
  ReadImage(path, header, index, quiet);
  // An image file with fewer than sixteen pictures leaves the remaining poses at size 0.
  for (int32_t pose = 0; pose < kATTPoses && pose < static_cast<int32_t>(index.size()); ++pose)
    frames[pose] = {index[pose].Width, index[pose].Height};
  return frames_.emplace(path, frames).first->second;
}

// Works on a copy of all points and hands it to SetPoints, so the whole pose is one undo step.
// Copying a pose onto an equal one returns false.
bool BodyDataEditor::CopyPose(int32_t from, int32_t to) {
  if (from < 0 || from >= kATTPoses || to < 0 || to >= kATTPoses || from == to) return false;
  BodyDataDocument& document = Current();
  PosePoints points = document.Points();
  points[to] = points[from];
  return document.SetPoints(points);
}

bool BodyDataEditor::Mirror(MirrorWay way, bool swapPairs) {
  const PoseFrames frames = Frames(choice_.CataloguePart);
  BodyDataDocument& document = Current();
  return document.SetPoints(MirrorPoses(document.Points(), way, frames,
                                        PairedPoints(state_.BodyParts, choice_.CataloguePart), swapPairs));
}

// Takes the points of the same part from another breed or age. If that document is open, its
// unsaved edits are copied too; if not, it is read for this one use and not kept open.
bool BodyDataEditor::CopyFromReference(const BodyDataChoice& reference) {
  BodyDataChoice same = reference;
  same.CataloguePart = choice_.CataloguePart;
  const BodyDataKey key = KeyOf(same);
  if (key == KeyOf(choice_)) return false;
  auto it = open_.find(key);
  PosePoints points;
  if (it != open_.end()) {
    points = it->second.Points();
  } else {
    const BodyDataDocument document = Open(key);
    // With no file behind the reference its points would all be placeholders, so the present
    // points are left as they are.
    if (!document.Source().From) return false;
    points = document.Points();
  }
  return Current().SetPoints(points);
}

// Collects the findings in a fixed order: the file, its pose lines, the head file, points outside
// their image, then children hanging outside their parent. A pose or point of -1 means that the
// finding concerns no single one.
std::vector<BodyDataCheck> BodyDataEditor::Checks() {
  std::vector<BodyDataCheck> checks;
  using Kind = BodyDataCheck::Kind;
  const BodyDataDocument& document = Current();
  const std::vector<PointInfo> names = CurrentPoints();
  const PoseFrames frames = Frames(choice_.CataloguePart);
  const ATTText& text = document.Text();
  const ATTSource& source = document.Source();

  if (document.Unreadable()) {
    // Nothing was read: no points to check.
    checks.push_back({Kind::Unreadable, -1, -1,
                      "The file " + document.SourceName() + " " + document.Disk().Unreadable +
                          ": it cannot be edited or saved here; choose another file"});
    return checks;
  }
  if (!source.From) {
    checks.push_back({Kind::Borrowed, -1, -1,
                      "No attachment file gives these points: every point is 0 until you place it; Save makes " +
                          document.FileName()});
  } else if (!source.Own) {
    checks.push_back({Kind::Borrowed, -1, -1,
                      "The points shown come from " + document.SourceName() + ", which the game uses for this one; " +
                          "Save makes " + document.FileName()});
  }
  if (source.From) {
    const std::string& bytes = document.Disk().SourceBytes;
    const int32_t part = document.Key().Part;
    if (text.LineFeedsAlone()) {
      checks.push_back({Kind::LineFeedsAlone, -1, -1,
                        "The lines of " + document.SourceName() +
                            " end in LF alone, without CR: the game reads the whole file as one line. It is shown "
                            "read-only; File \u203a Convert to CR LF line ends\u2026 makes every line end CR LF"});
    }
    // What the program's reader says of the file, as the main window names it.
    const std::optional<std::string> loader = ATTBytesProblem(bytes, part);
    if (loader) checks.push_back({Kind::Damaged, -1, -1, "The file " + *loader});
    const std::optional<std::string> damage = ATTFileDamage(bytes, part);
    // ATTBytesProblem may already have reported the same damage under its own wording; the
    // comparison keeps it from being listed twice.
    if (damage && loader != "is damaged: " + *damage)
      checks.push_back({Kind::Damaged, -1, -1, "The file as read is damaged: " + *damage});
    // With LF alone the game sees a single line, so findings about separate pose lines would not
    // describe what it reads.
    if (!text.LineFeedsAlone()) {
      if (const std::optional<ATTText::ReadStop>& stop = text.GameStop()) {
        const std::string why = stop->Error == ErrorCode::Overflow ? "a number beyond 16 bits" : "more numbers than a line may hold";
        checks.push_back({Kind::Damaged, stop->Pose, -1,
                          "The game's reading stops at \"" + stop->Piece + "\" on the line of " + PoseText(stop->Pose) +
                              " (" + why + "): the game draws the rest of that pose and every pose after it with 0. "
                              "The points shown are the numbers the lines hold; an edit of the pose writes its line anew"});
      }
      // Lines are counted from pose 0, so a file with 10 of them lacks poses 10..15.
      if (text.PoseLineCount() < kATTPoses) {
        checks.push_back({Kind::MissingPoses, -1, -1,
                          "The file has " + std::to_string(text.PoseLineCount()) + " of the 16 pose lines: poses " +
                              std::to_string(text.PoseLineCount()) +
                              "..15 are missing and the game draws them with 0 (an edit of one writes the missing lines)"});
      }
      // Each point takes two numbers: a part with 6 points needs 12 on every line.
      const int32_t needed = 2 * static_cast<int32_t>(names.size());
      for (int32_t pose = 0; pose < text.PoseLineCount(); ++pose) {
        if (text.PoseComplete(pose)) continue;
        checks.push_back({Kind::MissingPoints, pose, -1,
                          PoseText(pose) + " has " + std::to_string(text.NumbersOnLine(pose)) + " numbers where its " +
                              std::to_string(names.size()) + " points need " + std::to_string(needed) +
                              ": the game reads 0 for the rest (an edit of the pose writes its line whole)"});
      }
    }
  }

  // The game reads a stage's files only when its head file is there.
  const std::optional<FolderView> view = FolderView::Open(PathFromUtf8(BodyDataFolder()));
  // This is asked even when the part's own file exists. For part 0 the key is itself the head, so
  // the finding tells what saving will bring about.
  const BodyDataKey head = document.Key().Head();
  if (!HasFile(view ? &*view : nullptr, head)) {
    checks.push_back({Kind::NoHeadFile, -1, -1,
                      document.Key().Part == 0
                          ? "Saving makes the head file of this stage: the game then reads every part's file of the "
                            "stage, and a part without one gets 0 for all its points"
                          : "The game reads this stage's files only when its head file " + head.FileName() +
                                " is there, and it is not"});
  }

  for (int32_t pose = 0; pose < kATTPoses; ++pose) {
    const std::vector<ATTPoint>& points = document.Points()[pose];
    for (size_t k = 0; k < points.size(); ++k) {
      if (!PointOutside(points[k], frames[pose])) continue;
      checks.push_back({Kind::PointOutside, pose, static_cast<int32_t>(k),
                        PoseText(pose) + ": point " + std::to_string(k) + " \"" +
                            (k < names.size() ? names[k].Name : std::string()) + "\" (" + std::to_string(points[k].X) +
                            ", " + std::to_string(points[k].Y) + ") lies outside the image (" +
                            std::to_string(frames[pose].Width) + " x " + std::to_string(frames[pose].Height) + ")"});
    }
  }

  // Parts of the creature that would hang off a point outside their parent, in the pose shown.
  const AppState preview = PreviewState();
  const int32_t pose = choice_.Pose;
  for (int32_t part = 0; part < kPartCount; ++part) {
    const BodyPartInfo& info = state_.BodyParts[part];
    // A part without a parent hangs on nothing and has no point to test.
    if (info.Parent < 0) continue;
    const int32_t parent = info.Parent;
    const std::vector<PointInfo> parentPoints = PartPoints(state_.BodyParts, parent);
    int32_t point = -1;
    for (size_t k = 0; k < parentPoints.size(); ++k) {
      if (parentPoints[k].ChildPart == part) point = static_cast<int32_t>(k);
    }
    // No point of the parent names this part, for instance because another child took the same
    // point in PartPoints.
    if (point < 0) continue;
    const int16_t set = preview.ATTIndex[choice_.Breed][choice_.Digit()][choice_.Age];
    if (set < 0) continue;
    const int32_t filePart = state_.BodyParts[parent].FilePart;
    // Point 3 is stored at numbers 6 (x) and 7 (y). The values come from the preview tables, so
    // unsaved edits of the parent count; a number the table lacks is read as 0.
    const ATTPoint at{preview.ATTs.Get(set, filePart, pose, 2 * point).value_or(0),
                      preview.ATTs.Get(set, filePart, pose, 2 * point + 1).value_or(0)};
    const FrameSize frame = Frames(parent)[pose];
    if (!PointOutside(at, frame)) continue;
    checks.push_back({Kind::ChildOffParent, pose, -1,
                      "The " + info.Name + " would hang off a point outside the " + state_.BodyParts[parent].Name +
                          " (" + PoseText(pose) + ": " + std::to_string(at.X) + ", " + std::to_string(at.Y) +
                          "; its image is " + std::to_string(frame.Width) + " x " + std::to_string(frame.Height) + ")"});
  }
  return checks;
}

// Builds a whole creature of one breed in one pose, so that the edited part is seen with its
// neighbours. The breed is held within the known letters before it becomes a character.
PartSettingsTableType BodyDataEditor::CreatureParts(const BodyDataChoice& choice) const {
  PartSettingsTableType parts{};
  for (int32_t part = 0; part < kPartCount; ++part) {
    parts[part].Breed = std::string(1, static_cast<char>('A' + std::clamp(choice.Breed, 0, kBreedLetters - 1)));
    parts[part].SpeciesGender = choice.Digit();
    parts[part].Pose = choice.Pose;
    parts[part].Visible = true;
  }
  return parts;
}

GlobalSettings BodyDataEditor::CreatureGlobals(const BodyDataChoice& choice) const {
  GlobalSettings globals;
  globals.Age = choice.Age;
  return globals;
}

// Copies the tables and writes the points of the open documents over them. Each document goes to
// the set that ATTIndex names for its breed, digit and age; where there is no set (negative), it
// has nowhere to go and is left out.
AppState BodyDataEditor::PreviewState() const {
  AppState preview = state_;
  auto put = [&](const BodyDataDocument& document) {
    if (document.Unreadable()) return;  // no points: the tables' stay
    const BodyDataKey& key = document.Key();
    // These bounds must be tested before the key is used as an index into ATTIndex.
    if (key.Breed < 0 || key.Breed >= kBreedLetters || key.Digit < 0 || key.Digit >= kSpeciesDigits || key.Age < 0 ||
        key.Age >= kAgeDigits)
      return;
    const int16_t set = preview.ATTIndex[key.Breed][key.Digit][key.Age];
    if (set < 0) return;
    for (int32_t pose = 0; pose < kATTPoses; ++pose) {
      const std::vector<ATTPoint>& points = document.Points()[pose];
      for (size_t k = 0; k < points.size(); ++k) {
        preview.ATTs.Set(set, key.Part, pose, static_cast<int32_t>(2 * k), static_cast<int16_t>(points[k].X));
        preview.ATTs.Set(set, key.Part, pose, static_cast<int32_t>(2 * k + 1), static_cast<int16_t>(points[k].Y));
      }
    }
  };
  // The chosen creature's files last: where two open files share a set, they are what is drawn.
  const BodyDataKey chosen = KeyOf(choice_);
  for (const auto& [key, document] : open_) {
    if (key.Breed != chosen.Breed || key.Digit != chosen.Digit || key.Age != chosen.Age) put(document);
  }
  for (const auto& [key, document] : open_) {
    if (key.Breed == chosen.Breed && key.Digit == chosen.Digit && key.Age == chosen.Age) put(document);
  }
  return preview;
}

// Looks at the folder anew on each call. An existing file keeps its spelling, so saving replaces
// it instead of adding a second name that differs in case. The path is returned even when `there`
// is false, for a file yet to be made.
std::string BodyDataEditor::PathOnDisk(const BodyDataKey& key, bool& there) const {
  const std::string folder = BodyDataFolder();
  const std::optional<FolderView> view = FolderView::Open(PathFromUtf8(folder));
  there = HasFile(view ? &*view : nullptr, key);
  return Joined(view ? Utf8FromPath(view->Path()) : folder, OnDiskName(view ? &*view : nullptr, key));
}

// The write shared by Save, SaveAs and ConvertLineEnds. It leaves the documents alone; callers
// update them only after Saved.
BodyDataEditor::SaveOutcome BodyDataEditor::WriteFile(const std::string& path, const std::string& bytes,
                                                      const SaveConsent& consent, std::string& error) const {
  namespace fs = std::filesystem;
  const fs::path place = PathFromUtf8(path);
  std::error_code failure;
  // A link in the file's place stays a link: what it points to is written, when that is the game's.
  const std::optional<fs::path> file = WrittenFile(place, failure);
  if (!file) {
    error = "Could not write " + path + ": " + failure.message();
    return SaveOutcome::Failed;
  }
  // Only a path that leads elsewhere is tested. The Body Data folder is accepted beside the game
  // folder because it may itself resolve to a place outside it.
  if (*file != place && !PathLiesInside(*file, PathFromUtf8(state_.C3Dir)) &&
      !PathLiesInside(*file, PathFromUtf8(BodyDataFolder()))) {
    error = path + " is a link to " + Utf8FromPath(*file) + ", which lies outside the game folder " + state_.C3Dir +
            ": nothing was written";
    return SaveOutcome::Failed;
  }
  const fs::file_status status = fs::status(*file, failure);
  const bool readOnly =
      fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
  // Returned before anything on the disk has changed, so the same call can be repeated with
  // consent.ReadOnly set.
  if (readOnly && !consent.ReadOnly) return SaveOutcome::ReadOnly;
  // Agreed: made writable first (Windows refuses to replace a read-only file), as it was again
  // when the write fails.
  if (readOnly) fs::permissions(*file, fs::perms::owner_write, fs::perm_options::add, failure);
  if (!WriteFileAtomically(*file, bytes, failure)) {
    error = "Could not write " + path + ": " + failure.message();
    // A separate error code takes the outcome of restoring the permissions, which does not alter
    // the result: the write failed either way.
    std::error_code ignored;
    if (readOnly) fs::permissions(*file, status.permissions(), fs::perm_options::replace, ignored);
    return SaveOutcome::Failed;
  }
  return SaveOutcome::Saved;
}

BodyDataEditor::SaveOutcome BodyDataEditor::Save(const SaveConsent& consent, std::string& error) {
  return SaveFile(KeyOf(choice_), consent, error);
}

// Stops at the first open question and returns it as the outcome, with nothing written; a repeated
// call with that consent set goes on to the next. The order is: creating a file for borrowed
// points, a change on the disk, then a read-only file.
BodyDataEditor::SaveOutcome BodyDataEditor::SaveFile(const BodyDataKey& key, const SaveConsent& consent,
                                                     std::string& error) {
  auto it = open_.find(key);
  if (it == open_.end()) {
    error = key.FileName() + " is not open";
    return SaveOutcome::Failed;
  }
  BodyDataDocument& document = it->second;
  if (!document.Editable()) {
    error = NotEditable(document);
    return SaveOutcome::Failed;
  }
  if (document.Borrowed() && !consent.Create) return SaveOutcome::NeedsConfirmation;
  // What is on the disk now against what was read.
  bool there = false;
  const std::string path = PathOnDisk(key, there);
  if (!consent.ChangedOnDisk) {
    std::string now, problem;
    const bool readNow = there && ReadATTFile(path, now, problem);
    // A file that is there must be readable and equal to the bytes last known; one that is not
    // there must have been absent before as well. A file that has appeared, vanished or changed in
    // the meantime thus all lead to the question.
    const bool same = there ? readNow && document.Disk().TargetBytes == now : !document.Disk().TargetBytes;
    if (!same) return SaveOutcome::ChangedOnDisk;
  }
  const std::string bytes = document.Bytes();
  const SaveOutcome outcome = WriteFile(path, bytes, consent, error);
  if (outcome == SaveOutcome::Saved) document.Saved(bytes, path);
  return outcome;
}

// Writes the chosen document's points to another breed or age of the same part; the part in
// `target` is ignored. A target equal to the current key is an ordinary Save.
BodyDataEditor::SaveOutcome BodyDataEditor::SaveAs(const BodyDataChoice& target, const SaveConsent& consent,
                                                   std::string& error) {
  BodyDataChoice into = target;
  into.CataloguePart = choice_.CataloguePart;
  const BodyDataKey from = KeyOf(choice_);
  const BodyDataKey key = KeyOf(into);
  if (key == from) return Save(consent, error);
  if (!Current().Editable()) {
    error = NotEditable(Current());
    return SaveOutcome::Failed;
  }
  const auto open = open_.find(key);
  // The target may be open with edits of its own, which this would discard; that is asked before
  // the question about an existing file.
  if (open != open_.end() && open->second.Modified() && !consent.DropTargetEdits) return SaveOutcome::TargetEdited;
  bool exists = false;
  const std::string path = PathOnDisk(key, exists);
  if (exists && !consent.Overwrite) return SaveOutcome::NeedsConfirmation;
  // The bytes are copied out here because the document they come from is erased further down.
  const std::string bytes = Current().Bytes();
  const SaveOutcome outcome = WriteFile(path, bytes, consent, error);
  if (outcome != SaveOutcome::Saved) return outcome;
  // The new file is the one open now, read back from what was written; the edits went with it.
  open_.erase(from);
  // emplace leaves an existing entry as it is, so an open document of the target has to go first.
  open_.erase(key);
  ATTText text = ATTText::Read(bytes, key.Part);
  open_.emplace(key, BodyDataDocument(key, std::move(text), ATTSource{key, path, true}, path, BodyDataDisk{bytes, bytes, {}}));
  choice_ = into;
  return SaveOutcome::Saved;
}

// Rewrites the file the points were read from, not the one Save would write. For a borrowed
// document that is a file of another breed or age, and the comparison with the disk therefore uses
// SourceBytes.
BodyDataEditor::SaveOutcome BodyDataEditor::ConvertLineEnds(const SaveConsent& consent, std::string& error) {
  BodyDataDocument& document = Current();
  if (document.Unreadable() || !document.LineFeedsAlone() || !document.Source().From) {
    error = document.SourceName() + " has no line ends to convert: nothing was written";
    return SaveOutcome::Failed;
  }
  const std::string path = document.Source().Path;
  if (!consent.ChangedOnDisk) {
    std::string now, problem;
    if (!ReadATTFile(path, now, problem) || now != document.Disk().SourceBytes) return SaveOutcome::ChangedOnDisk;
  }
  const SaveOutcome outcome = WriteFile(path, ATTText::WithCrLfLineEnds(document.Disk().SourceBytes), consent, error);
  // Opening again reads the pose lines now that they are separate; the document becomes editable
  // without losing its place in open_.
  if (outcome == SaveOutcome::Saved) document.ReadAgain(Open(document.Key()));
  return outcome;
}

bool BodyDataEditor::Revert() { return Revert(KeyOf(choice_)); }

// Goes back to what the disk holds, as an edit that can be undone. True means that the points
// changed; false also covers a key that is not open.
bool BodyDataEditor::Revert(const BodyDataKey& key) {
  auto it = open_.find(key);
  if (it == open_.end()) return false;
  const PosePoints before = it->second.Points();
  it->second.ReadAgain(Open(key));
  return before != it->second.Points();
}

std::string BodyDataEditor::FileNameOnDisk(const BodyDataKey& key) const {
  bool there = false;
  return Utf8FromPath(PathFromUtf8(PathOnDisk(key, there)).filename());
}

// Documents without edits take over what the disk holds now. Edited ones keep their points and are
// only marked when the target's bytes differ; the mark stays until a save or a ReadAgain clears
// it.
void BodyDataEditor::ReadOpenFilesAgain() {
  for (auto& [key, document] : open_) {
    const BodyDataDocument fresh = Open(key);
    if (!document.Modified()) {
      document.ReadAgain(fresh);
    } else {
      document.MarkChangedOnDisk(document.ChangedOnDisk() || fresh.Disk().TargetBytes != document.Disk().TargetBytes);
    }
  }
}

std::vector<BodyDataKey> BodyDataEditor::Unsaved() const {
  std::vector<BodyDataKey> keys;
  for (const auto& [key, document] : open_) {
    if (document.Modified()) keys.push_back(key);
  }
  return keys;
}

// Unlike Current, this does not open anything: null means that the key is not open. The pointer
// lasts as long as the entry stays in open_.
const BodyDataDocument* BodyDataEditor::Find(const BodyDataKey& key) const {
  auto it = open_.find(key);
  return it == open_.end() ? nullptr : &it->second;
}

// Unsaved edits go without a question, so ask Unsaved first. The choice stays, and the next
// Current reads its file from the disk again.
void BodyDataEditor::CloseAll() { open_.clear(); }

}  // namespace kav
