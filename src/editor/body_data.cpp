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

class QuietLog : public LogSink {
 public:
  void dLog(int32_t, const std::string&) override {}
};

// The breed letter and digit of a breed-list tag ("A4").
std::optional<std::pair<int32_t, int32_t>> TagKey(const std::string& tag) {
  if (tag.size() < 2 || tag.front() < 'A' || tag.front() > 'Z' || tag.back() < '0' || tag.back() > '9')
    return std::nullopt;
  return std::make_pair(tag.front() - 'A', tag.back() - '0');
}

bool Listed(const std::vector<BreedListEntry>& listed, int32_t breed, int32_t digit) {
  for (const BreedListEntry& entry : listed) {
    if (TagKey(entry.Tag) == std::make_pair(breed, digit)) return true;
  }
  return false;
}

bool HasFile(const FolderView* folder, const BodyDataKey& key) {
  return folder && folder->HasFile(key.FileName(), FileKind::AnyIncludingHidden);
}

std::string Joined(const std::string& folder, const std::string& name) { return folder + kPathSeparator + name; }

// The name of a file as the folder spells it, else as the game names it.
std::string OnDiskName(const FolderView* folder, const BodyDataKey& key) {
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

}  // namespace

std::string BodyDataKey::FileName() const { return SpriteBaseName(Part, Age, Breed, Digit) + ".att"; }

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
  if (wanted.Digit >= 4 && wanted.Digit < 8) {
    chain.push_back({wanted.Breed, wanted.Digit - 4});
    chain.push_back({0, wanted.Digit - 4});
  }
  chain.push_back({0, wanted.Digit});
  for (const auto& [breed, digit] : chain) {
    if (!Listed(listed, breed, digit)) continue;
    for (int32_t age = wanted.Age; age >= 0; --age) {
      const BodyDataKey set{0, breed, digit, age};
      if (!HasFile(bodyData, set)) continue;
      const BodyDataKey part{wanted.Part, breed, digit, age};
      if (HasFile(bodyData, part)) found(part);
      return source;  // the set is this one, with or without the part's file
    }
  }
  return source;
}

std::vector<PointInfo> PartPoints(const BodyPartTable& bodyParts, int32_t cataloguePart) {
  std::vector<PointInfo> points;
  if (cataloguePart < 0 || cataloguePart >= kPartCount) return points;
  const BodyPartInfo& info = bodyParts[cataloguePart];
  points.resize(static_cast<size_t>(ATTPointCount(info.FilePart)), PointInfo{"End", PointRole::Free, -1});
  auto name = [&](int32_t point, int32_t child) {
    if (point < 0 || point >= static_cast<int32_t>(points.size())) return;
    const bool head = bodyParts[child].FaceFrames;
    points[point] = PointInfo{head ? std::string("Neck") : bodyParts[child].Name, PointRole::Child, child};
  };
  if (info.Parent != -1) {
    points[0] = PointInfo{"Hangs on " + bodyParts[info.Parent].Name, PointRole::Hang, -1};
    if (info.FaceFrames && points.size() > 1) points[1].Name = "Mouth";
  }
  for (int32_t child : SubParts(bodyParts, cataloguePart)) {
    const BodyPartInfo& c = bodyParts[child];
    if (info.Parent == -1) name(c.BodyJoint / 2, child);
    else if (c.HeadJoint > 0) name((c.HeadJoint + 2) / 2, child);
    else name(1, child);
  }
  return points;
}

std::vector<std::pair<int32_t, int32_t>> PairedPoints(const BodyPartTable& bodyParts, int32_t cataloguePart) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  const std::vector<PointInfo> points = PartPoints(bodyParts, cataloguePart);
  for (size_t i = 0; i < points.size(); ++i) {
    for (size_t j = i + 1; j < points.size(); ++j) {
      if (points[i].ChildPart < 0 || points[j].ChildPart < 0) continue;
      if (bodyParts[points[i].ChildPart].Symmetric == points[j].ChildPart)
        pairs.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(j));
    }
  }
  return pairs;
}

bool PointOutside(const ATTPoint& point, const FrameSize& frame) {
  return point.X < 0 || point.Y < 0 || point.X >= frame.Width || point.Y >= frame.Height;
}

int32_t ClampCoordinate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

PosePoints MirrorPoses(const PosePoints& points, MirrorWay way, const PoseFrames& frames,
                       const std::vector<std::pair<int32_t, int32_t>>& pairs, bool swapPairs) {
  PosePoints mirrored = points;
  for (int32_t angle = 0; angle < 4; ++angle) {
    const int32_t from = way == MirrorWay::RightToLeft ? angle : angle + 4;
    const int32_t to = way == MirrorWay::RightToLeft ? angle + 4 : angle;
    const int32_t width = frames[to].Width > 0 ? frames[to].Width : frames[from].Width;
    const std::vector<ATTPoint>& source = points[from];
    std::vector<ATTPoint>& target = mirrored[to];
    target.resize(source.size());
    for (size_t k = 0; k < source.size(); ++k) {
      size_t into = k;
      if (swapPairs) {
        for (const auto& [a, b] : pairs) {
          if (static_cast<size_t>(a) == k) into = static_cast<size_t>(b);
          else if (static_cast<size_t>(b) == k) into = static_cast<size_t>(a);
        }
      }
      if (into >= target.size()) continue;
      target[into] = {ClampCoordinate(int64_t{width} - 1 - source[k].X), source[k].Y};
    }
  }
  return mirrored;
}

// ---- BodyDataDocument

BodyDataDocument::BodyDataDocument(BodyDataKey key, ATTText text, ATTSource source, std::string targetPath)
    : key_(key), text_(std::move(text)), source_(std::move(source)), targetPath_(std::move(targetPath)),
      points_(text_.Points()) {}

void BodyDataDocument::Push() {
  undo_.push_back({points_, version_});
  redo_.clear();
  version_ = nextVersion_++;
}

bool BodyDataDocument::SetPoint(int32_t pose, int32_t point, ATTPoint value) {
  if (pose < 0 || pose >= kATTPoses || point < 0 || point >= static_cast<int32_t>(points_[pose].size())) return false;
  value = {ClampCoordinate(value.X), ClampCoordinate(value.Y)};
  if (points_[pose][point] == value) return false;
  Push();
  points_[pose][point] = value;
  return true;
}

bool BodyDataDocument::SetPoints(const PosePoints& points) {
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

void BodyDataDocument::BeginGesture() {
  inGesture_ = true;
  gestureMoved_ = false;
}

bool BodyDataDocument::MoveInGesture(int32_t pose, int32_t point, ATTPoint value) {
  if (!inGesture_) return SetPoint(pose, point, value);
  if (pose < 0 || pose >= kATTPoses || point < 0 || point >= static_cast<int32_t>(points_[pose].size())) return false;
  value = {ClampCoordinate(value.X), ClampCoordinate(value.Y)};
  if (points_[pose][point] == value) return false;
  if (!gestureMoved_) {
    Push();
    gestureMoved_ = true;
  }
  points_[pose][point] = value;
  return true;
}

void BodyDataDocument::EndGesture() { inGesture_ = false; }

bool BodyDataDocument::Undo() {
  if (undo_.empty()) return false;
  redo_.push_back({points_, version_});
  points_ = undo_.back().points;
  version_ = undo_.back().version;
  undo_.pop_back();
  return true;
}

bool BodyDataDocument::Redo() {
  if (redo_.empty()) return false;
  undo_.push_back({points_, version_});
  points_ = redo_.back().points;
  version_ = redo_.back().version;
  redo_.pop_back();
  return true;
}

void BodyDataDocument::Saved(const std::string& bytes, const std::string& path) {
  text_ = ATTText::Read(bytes, key_.Part);
  source_ = ATTSource{key_, path, true};
  targetPath_ = path;
  savedVersion_ = version_;
}

bool BodyDataDocument::RevertTo(const ATTText& text, const ATTSource& source) {
  text_ = text;
  source_ = source;
  const PosePoints read = text_.Points();
  if (read != points_) {
    Push();
    points_ = read;
  }
  savedVersion_ = version_;
  return true;
}

// ---- BodyDataEditor

BodyDataEditor::BodyDataEditor(const AppState& state) : state_(state) {}

void BodyDataEditor::Reload(const AppState& state) {
  state_ = state;
  frames_.clear();
}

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
    if (!key || key->second >= 8) continue;
    const int32_t genus = key->second % 4;
    if (!seen.insert({key->first, genus}).second) continue;
    breeds.push_back({key->first, genus, entry.Text});
  }
  return breeds;
}

BodyDataKey BodyDataEditor::KeyOf(const BodyDataChoice& choice) const {
  const int32_t part = choice.CataloguePart >= 0 && choice.CataloguePart < kPartCount
                           ? state_.BodyParts[choice.CataloguePart].FilePart
                           : 0;
  return {part, choice.Breed, choice.Digit(), choice.Age};
}

BodyDataDocument BodyDataEditor::Open(const BodyDataKey& key) const {
  const std::string folder = BodyDataFolder();
  const std::optional<FolderView> view = FolderView::Open(PathFromUtf8(folder));
  ATTSource source = FindATTSource(view ? &*view : nullptr, folder, key, state_.BreedList);
  std::string bytes, problem;
  if (source.From && !ReadATTFile(source.Path, bytes, problem)) bytes.clear();
  ATTText text = ATTText::Read(bytes, key.Part);
  const std::string target = source.Own ? source.Path : Joined(folder, key.FileName());
  return BodyDataDocument(key, std::move(text), std::move(source), target);
}

void BodyDataEditor::Choose(const BodyDataChoice& choice) {
  choice_ = choice;
  choice_.Pose = std::clamp(choice_.Pose, 0, kATTPoses - 1);
  const BodyDataKey key = KeyOf(choice_);
  if (open_.find(key) == open_.end()) open_.emplace(key, Open(key));
}

BodyDataDocument& BodyDataEditor::Current() {
  const BodyDataKey key = KeyOf(choice_);
  auto it = open_.find(key);
  if (it == open_.end()) it = open_.emplace(key, Open(key)).first;
  return it->second;
}

const BodyDataDocument& BodyDataEditor::Current() const { return const_cast<BodyDataEditor*>(this)->Current(); }

std::vector<PointInfo> BodyDataEditor::CurrentPoints() const { return PartPoints(state_.BodyParts, choice_.CataloguePart); }

std::string BodyDataEditor::SpritePath(int32_t cataloguePart, const BodyDataChoice& choice) const {
  const std::string folder = state_.C3Dir + state_.ImagesSubdir;
  const std::optional<FolderView> view = FolderView::Open(PathFromUtf8(folder));
  const int32_t part = state_.BodyParts[std::clamp(cataloguePart, 0, kPartCount - 1)].FilePart;
  const std::string name = FindSpriteName(view ? &*view : nullptr, part, choice.Age, choice.Breed, choice.Digit());
  return Joined(view ? Utf8FromPath(view->Path()) : folder, name + ".c16");
}

const PoseFrames& BodyDataEditor::Frames(int32_t cataloguePart) {
  const std::string path = SpritePath(cataloguePart, choice_);
  auto it = frames_.find(path);
  if (it != frames_.end()) return it->second;
  PoseFrames frames{};
  SpriteHeader header;
  SpriteIndex index;
  QuietLog quiet;
  ReadImage(path, header, index, quiet);
  for (int32_t pose = 0; pose < kATTPoses && pose < static_cast<int32_t>(index.size()); ++pose)
    frames[pose] = {index[pose].Width, index[pose].Height};
  return frames_.emplace(path, frames).first->second;
}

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
    if (!document.Source().From) return false;
    points = document.Points();
  }
  return Current().SetPoints(points);
}

std::vector<BodyDataCheck> BodyDataEditor::Checks() {
  std::vector<BodyDataCheck> checks;
  using Kind = BodyDataCheck::Kind;
  const BodyDataDocument& document = Current();
  const std::vector<PointInfo> names = CurrentPoints();
  const PoseFrames frames = Frames(choice_.CataloguePart);
  const ATTText& text = document.Text();
  const ATTSource& source = document.Source();

  if (!source.From) {
    checks.push_back({Kind::Borrowed, -1, -1,
                      "No attachment file gives these points: every point is 0 until you place it; Save makes " +
                          document.Key().FileName()});
  } else if (!source.Own) {
    checks.push_back({Kind::Borrowed, -1, -1,
                      "The points shown come from " + source.From->FileName() + ", which the game uses for this one; " +
                          "Save makes " + document.Key().FileName()});
  }
  if (source.From) {
    if (text.PoseLineCount() < kATTPoses) {
      checks.push_back({Kind::MissingPoses, -1, -1,
                        "The file has " + std::to_string(text.PoseLineCount()) + " of the 16 pose lines: poses " +
                            std::to_string(text.PoseLineCount()) + "..15 are missing (Save writes them as shown)"});
    }
    const int32_t needed = 2 * static_cast<int32_t>(names.size());
    for (int32_t pose = 0; pose < text.PoseLineCount(); ++pose) {
      if (text.PoseComplete(pose)) continue;
      checks.push_back({Kind::MissingPoints, pose, -1,
                        PoseText(pose) + " has " + std::to_string(text.NumbersOnLine(pose)) + " numbers where its " +
                            std::to_string(names.size()) + " points need " + std::to_string(needed) +
                            " (Save writes them as shown)"});
    }
    std::string bytes, problem;
    if (!ReadATTFile(source.Path, bytes, problem)) {
      checks.push_back({Kind::Damaged, -1, -1, "The file " + problem});
    } else if (std::optional<std::string> damage = ATTFileDamage(bytes, document.Key().Part)) {
      checks.push_back({Kind::Damaged, -1, -1, "The file as read is damaged: " + *damage});
    }
  }

  // The game reads a stage's files only when its head file is there.
  const std::optional<FolderView> view = FolderView::Open(PathFromUtf8(BodyDataFolder()));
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
    if (info.Parent < 0) continue;
    const int32_t parent = info.Parent;
    const std::vector<PointInfo> parentPoints = PartPoints(state_.BodyParts, parent);
    int32_t point = -1;
    for (size_t k = 0; k < parentPoints.size(); ++k) {
      if (parentPoints[k].ChildPart == part) point = static_cast<int32_t>(k);
    }
    if (point < 0) continue;
    const int16_t set = preview.ATTIndex[choice_.Breed][choice_.Digit()][choice_.Age];
    if (set < 0) continue;
    const int32_t filePart = state_.BodyParts[parent].FilePart;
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

AppState BodyDataEditor::PreviewState() const {
  AppState preview = state_;
  auto put = [&](const BodyDataDocument& document) {
    const BodyDataKey& key = document.Key();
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

bool BodyDataEditor::WriteDocument(BodyDataDocument& document, std::string& error) {
  const std::string bytes = document.Bytes();
  std::error_code failure;
  if (!WriteFileAtomically(PathFromUtf8(document.TargetPath()), bytes, failure)) {
    error = "Could not write " + document.TargetPath() + ": " + failure.message();
    return false;
  }
  document.Saved(bytes, document.TargetPath());
  return true;
}

BodyDataEditor::SaveOutcome BodyDataEditor::Save(bool createConfirmed, std::string& error) {
  BodyDataDocument& document = Current();
  if (document.Borrowed() && !createConfirmed) return SaveOutcome::NeedsConfirmation;
  return WriteDocument(document, error) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

BodyDataEditor::SaveOutcome BodyDataEditor::SaveAs(const BodyDataChoice& target, bool overwrite, std::string& error) {
  BodyDataChoice into = target;
  into.CataloguePart = choice_.CataloguePart;
  const BodyDataKey from = KeyOf(choice_);
  const BodyDataKey key = KeyOf(into);
  if (key == from) return Save(true, error);
  const std::string folder = BodyDataFolder();
  const std::optional<FolderView> view = FolderView::Open(PathFromUtf8(folder));
  const bool exists = HasFile(view ? &*view : nullptr, key);
  if (exists && !overwrite) return SaveOutcome::NeedsConfirmation;
  const std::string path = Joined(folder, OnDiskName(view ? &*view : nullptr, key));
  const std::string bytes = Current().Bytes();
  std::error_code failure;
  if (!WriteFileAtomically(PathFromUtf8(path), bytes, failure)) {
    error = "Could not write " + path + ": " + failure.message();
    return SaveOutcome::Failed;
  }
  // The new file is the one open now, read back from what was written; the edits went with it.
  open_.erase(from);
  open_.erase(key);
  ATTText text = ATTText::Read(bytes, key.Part);
  open_.emplace(key, BodyDataDocument(key, std::move(text), ATTSource{key, path, true}, path));
  choice_ = into;
  return SaveOutcome::Saved;
}

bool BodyDataEditor::Revert() {
  BodyDataDocument& document = Current();
  const BodyDataDocument fresh = Open(document.Key());
  const PosePoints before = document.Points();
  document.RevertTo(fresh.Text(), fresh.Source());
  return before != document.Points();
}

std::vector<BodyDataKey> BodyDataEditor::Unsaved() const {
  std::vector<BodyDataKey> keys;
  for (const auto& [key, document] : open_) {
    if (document.Modified()) keys.push_back(key);
  }
  return keys;
}

bool BodyDataEditor::SaveAllUnsaved(std::string& error) {
  for (auto& [key, document] : open_) {
    if (document.Modified() && !WriteDocument(document, error)) return false;
  }
  return true;
}

void BodyDataEditor::CloseAll() { open_.clear(); }

}  // namespace kav
