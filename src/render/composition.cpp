#include "render/composition.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform_paths.h"
#include "render/sprite_naming.h"
#include "core/path_text.h"

namespace kav {

void ResetRenderTables(RenderTables& tables) {
  for (int p = 0; p < kPartCount; ++p) {
    tables.SpriteHeaders[p] = SpriteHeader{};
    SpriteIndexEntry zero;
    zero.RowOffsets.assign(1, 0);
    tables.SpriteFiles[p] = SpriteFileEntry{SpriteIndex{zero}, std::string(), 0};
    tables.ImageCache[p] = CachedImage{};
  }
}

void FlushImageCache(RenderTables& tables) {
  for (int p = 0; p < kPartCount; ++p) {
    CachedImage& record = tables.ImageCache[p];
    record.Runs.assign(1, 0);
    record.Breed.clear();
    record.SpeciesGender = -1;
    record.Pose = -1;
    record.Path.clear();
    tables.SpriteFiles[p].LoadedPath.clear();
    tables.SpriteFiles[p].Index.assign(1, SpriteIndexEntry{});
  }
}

int64_t ImageCacheSize(const RenderTables& tables) {
  int64_t bytes = 0;
  for (int p = 0; p < kPartCount; ++p) {
    const std::vector<int32_t>& runs = tables.ImageCache[p].Runs;
    if (!runs.empty()) bytes += 4 * static_cast<int64_t>(runs.size() - 1);
    for (const SpriteIndexEntry& entry : tables.SpriteFiles[p].Index) {
      bytes += 12;
      if (!entry.RowOffsets.empty()) bytes += static_cast<int64_t>(entry.RowOffsets.size() - 1);
    }
  }
  return bytes;
}

std::string ImageCacheSizeText(int64_t bytes) {
  char text[64];
  std::to_chars_result done =
      std::to_chars(text, text + sizeof text, static_cast<double>(bytes) / 1024.0, std::chars_format::fixed, 2);
  return std::string(text, done.ptr) + "Kb";
}

namespace {

// A step's outcome: nothing when it succeeded, else the error it failed with.
using Fault = std::optional<ErrorCode>;
constexpr Fault kDone = std::nullopt;
constexpr ErrorCode kOutOfRange = ErrorCode::SubscriptOutOfRange;

// The extent's start values: left and top &HFFFFFF, right and bottom &HFF000002.
constexpr int32_t kExtentLowStart = 16777215;
constexpr int32_t kExtentHighStart = -16777214;

constexpr int kAttachParts = 33;
constexpr int kAttachCoordinates = 16;
constexpr int kRecordedPoints = 6;

// A 64-bit result stored in a 32-bit variable, or an overflow.
Fault Store(int64_t value, int32_t& into) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return ErrorCode::Overflow;
  into = static_cast<int32_t>(value);
  return kDone;
}

// round(value + origin + offset), halves to the even neighbour: a position of the layout pass
// moved onto the canvas.
Fault Shift(int32_t value, int32_t origin, double offset, int32_t& into) {
  std::optional<int32_t> rounded = RoundToInt32(static_cast<double>(value) + static_cast<double>(origin) + offset);
  if (!rounded) return ErrorCode::Overflow;
  into = *rounded;
  return kDone;
}

class Composer {
 public:
  Composer(const PartSettingsTableType& settings, const AppState& state, RenderTables& tables,
           CompositionTarget& canvas, const CompositionEnvironment& env)
      : settings_(settings), state_(state), tables_(tables), canvas_(canvas), env_(env) {}

  void Run() {
    view_ = settings_[0].Pose;
    env_.log.dLog(3, "DrawNorn: Drawing");
    for (pass_ = 0; pass_ < 2; ++pass_) {
      if (pass_ == 0) {
        env_.log.dLog(3, "DrawNorn: Iteration: ITER_RANGE");
      } else {
        StartDrawPass();
        if (ended_) return;
      }
      for (int32_t slot = 0; slot < kZOrderSlots; ++slot) {
        if (view_ < 0 || view_ >= kZOrderViews) {
          if (Stop(kOutOfRange)) return;
          continue;
        }
        const int32_t entry = state_.ZOrderTable[view_][slot];
        if (entry == -1) continue;
        part_ = entry;
        SlotSteps(slot);
        if (ended_) return;
      }
    }
    env_.log.dLog(3, "DrawNorn: Done.");
  }

  void TellLayout(CompositionLayout& layout) const {
    layout.BodyPlaced = bodyPlaced_;
    layout.BodyX = bodyX_;
    layout.BodyY = bodyY_;
    for (int p = 0; p < kPartCount; ++p) layout.Point1[p] = {attach_[p][0], attach_[p][1]};
  }

 private:
  // Takes a step's outcome through the error mode. True when the composition must end: a step
  // failed in strict mode (which is logged). A step failing in lenient mode is simply skipped.
  bool Stop(Fault fault) {
    if (!fault || lenient_) return false;
    env_.log.dLog(1, ErrorMessage("DrawNorn", *fault, false));
    ended_ = true;
    return true;
  }

  // Bounds-checked reads of the tables: no value outside them.
  const BodyPartInfo* Info(int32_t part) const {
    return part >= 0 && part < kCatalogueSize ? &state_.BodyParts[part] : nullptr;
  }
  const PartSettings* Settings(int32_t part) const {
    return part >= 0 && part < kCatalogueSize ? &settings_[part] : nullptr;
  }
  static bool IsPartNumber(int32_t p) { return p >= 0 && p < kPartCount; }

  // The breed number of a part's record: its letter's code minus that of "A".
  Fault BreedNumber(int32_t part, int32_t& breed) const {
    const PartSettings* s = Settings(part);
    if (!s) return kOutOfRange;
    if (s->Breed.empty()) return ErrorCode::InvalidProcedureCall;
    breed = static_cast<int32_t>(static_cast<unsigned char>(s->Breed[0])) - 'A';
    return kDone;
  }

  // ATTIndex(breed number, species and gender, age) of a part's record: its attachment set.
  Fault AttachmentSet(int32_t part, int32_t& set) const {
    int32_t breed = 0;
    if (Fault f = BreedNumber(part, breed)) return f;
    const int32_t digit = settings_[part].SpeciesGender, age = globals_.Age;
    if (breed < 0 || breed >= kBreedLetters || digit < 0 || digit >= kSpeciesDigits || age < 0 || age >= kAgeDigits)
      return kOutOfRange;
    set = state_.ATTIndex[breed][digit][age];
    return kDone;
  }

  Fault Att(int32_t set, int32_t p, int32_t line, int64_t position, int32_t& value) const {
    if (position < 0 || position > std::numeric_limits<int32_t>::max()) return kOutOfRange;
    std::optional<int16_t> v = state_.ATTs.Get(set, p, line, static_cast<int32_t>(position));
    if (!v) return kOutOfRange;
    value = *v;
    return kDone;
  }

  Fault AttachCell(int32_t p, int64_t coordinate, int32_t*& cell) {
    if (p < 0 || p >= kAttachParts || coordinate < 0 || coordinate >= kAttachCoordinates) return kOutOfRange;
    cell = &attach_[p][static_cast<size_t>(coordinate)];
    return kDone;
  }

  // into = base - ATTs(set, p, line, position).
  Fault MinusAtt(int64_t base, int32_t set, int32_t p, int32_t line, int64_t position, int32_t& into) const {
    int32_t v = 0;
    if (Fault f = Att(set, p, line, position, v)) return f;
    return Store(base - v, into);
  }

  // into = ATTs(set, p, line, position) + base.
  Fault PlusAtt(int64_t base, int32_t set, int32_t p, int32_t line, int64_t position, int32_t& into) const {
    int32_t v = 0;
    if (Fault f = Att(set, p, line, position, v)) return f;
    return Store(v + base, into);
  }

  void StartDrawPass() {
    env_.log.dLog(3, "DrawNorn: Iteration: ITER_DRAW");
    globals_ = env_.readGlobals();
    if (Stop(Store(-static_cast<int64_t>(left_), originX_))) return;
    if (Stop(Store(-static_cast<int64_t>(top_), originY_))) return;
    env_.progress.SetValue(0);
    env_.progress.SetMax(lastSlot_ < 1 ? 1 : lastSlot_);
    Stop(canvas_.ApplySizeMode(left_, top_, right_, bottom_, globals_.GlobalXOffset, globals_.GlobalYOffset,
                               lenient_));
  }

  void SlotSteps(int32_t slot) {
    globals_ = env_.readGlobals();
    const int32_t age = globals_.Age;
    if (pass_ == 0) lastSlot_ = slot;

    // The part's number, attachment set, the Body's set and its pose.
    const BodyPartInfo* info = Info(part_);
    const PartSettings* own = Settings(part_);
    if (Stop(info ? Store(info->FilePart, p_) : Fault(kOutOfRange))) return;
    if (Stop(AttachmentSet(part_, set_))) return;
    if (Stop(AttachmentSet(0, bodySet_))) return;
    if (Stop(own ? Store(own->Pose, pose_) : Fault(kOutOfRange))) return;

    if (!Place(info)) return;

    // A part's own offsets move that part only, never the root.
    if (!info) {
      if (Stop(kOutOfRange)) return;
    } else if (info->Parent != -1) {
      if (Stop(Store(int64_t{x_} + own->XOffset, x_))) return;
      if (Stop(Store(int64_t{y_} + own->YOffset, y_))) return;
    }

    // The sprite file, with the age falling back to younger ones.
    {
      int32_t breed = 0;
      Fault f = BreedNumber(part_, breed);
      if (!f) {
        path_ = ImagesFolder() + kPathSeparator +
                FindSpriteName(ImagesView(), p_, age, breed, own->SpeciesGender) + ".c16";
      }
      if (Stop(f)) return;
    }

    bool visible = true;
    if (own) visible = own->Visible;
    else if (Stop(kOutOfRange)) return;

    if (visible) {
      // Placed: from here on errors are lenient.
      lenient_ = true;
      if (info) frameOffset_ = FrameOffset(*info, globals_);
      if (pass_ == 0) LoadIndex(age);
      if (pass_ == 1) {
        if (canvas_.WantsPixels()) Draw(own);
        lenient_ = false;
      }
      if (pass_ == 0) Measure();
    }

    frameOffset_ = 0;
    env_.progress.Advance(1);
    env_.services.ProcessEvents();
  }

  // Places the part by its parent and records its points; false when the composition ended.
  bool Place(const BodyPartInfo* info) {
    if (!info) return !Stop(kOutOfRange);

    if (info->Parent == -1) {
      if (pass_ == 0) {
        x_ = 0;
        y_ = 0;
        return true;
      }
      if (Stop(Shift(0, originX_, globals_.GlobalXOffset, x_))) return false;
      if (Stop(Shift(0, originY_, globals_.GlobalYOffset, y_))) return false;
      bodyPlaced_ = true;
      bodyX_ = x_;
      bodyY_ = y_;
      return true;
    }

    if (info->Parent == 0) {
      // On the Body's joint, from the Body's attachment line for the view.
      const int64_t j = info->BodyJoint;
      if (Stop(PlusAtt(0, bodySet_, 1, view_, j, x_))) return false;
      if (Stop(PlusAtt(0, bodySet_, 1, view_, j + 1, y_))) return false;
      if (!ShiftOntoCanvas()) return false;
      if (Stop(MinusAtt(x_, set_, p_, pose_, 0, x_))) return false;
      if (Stop(MinusAtt(y_, set_, p_, pose_, 1, y_))) return false;
      return RecordPoints();
    }

    // On a point of the parent part.
    const int32_t q = info->Parent;
    const int64_t k = info->HeadJoint;
    const BodyPartInfo* parent = Info(q);
    const int32_t parentNumber = parent ? parent->FilePart : -1;
    for (int axis = 0; axis < 2; ++axis) {
      int32_t* cell = nullptr;
      Fault f = AttachCell(parentNumber, k + axis, cell);
      if (!f) f = MinusAtt(*cell, set_, p_, pose_, axis, axis == 0 ? x_ : y_);
      if (Stop(f)) return false;
    }

    if (k > 0) {
      // The ears and the hair: the Head's place is worked out again from the Body, so that the
      // Head's own offsets do not move them.
      if (Stop(AttachmentSet(q, headSet_))) return false;
      if (Stop(parent ? Store(parent->FilePart, h_) : Fault(kOutOfRange))) return false;
      const PartSettings* parentSettings = Settings(q);
      if (Stop(parentSettings ? Store(parentSettings->Pose, headPose_) : Fault(kOutOfRange))) return false;
      const int64_t joint = parent ? parent->BodyJoint : -1;
      if (Stop(parent ? PlusAtt(0, bodySet_, 1, view_, joint, x_) : Fault(kOutOfRange))) return false;
      if (Stop(parent ? PlusAtt(0, bodySet_, 1, view_, joint + 1, y_) : Fault(kOutOfRange))) return false;
      if (!ShiftOntoCanvas()) return false;
      if (Stop(MinusAtt(x_, headSet_, h_, headPose_, 0, x_))) return false;
      if (Stop(MinusAtt(y_, headSet_, h_, headPose_, 1, y_))) return false;
      if (Stop(PlusAtt(x_, headSet_, h_, headPose_, k + 2, hx_))) return false;
      if (Stop(PlusAtt(y_, headSet_, h_, headPose_, k + 3, hy_))) return false;
      if (Stop(MinusAtt(hx_, set_, p_, pose_, 0, x_))) return false;
      if (Stop(MinusAtt(hy_, set_, p_, pose_, 1, y_))) return false;
    }
    return RecordPoints();
  }

  // In the draw pass, a position read from the Body's line moves by the origin and global offset.
  bool ShiftOntoCanvas() {
    if (pass_ != 1) return true;
    if (Stop(Shift(x_, originX_, globals_.GlobalXOffset, x_))) return false;
    return !Stop(Shift(y_, originY_, globals_.GlobalYOffset, y_));
  }

  // The part's points 1..6 on the canvas, for the parts that hang on it.
  bool RecordPoints() {
    for (int j = 0; j < kRecordedPoints; ++j) {
      for (int axis = 0; axis < 2; ++axis) {
        int32_t* cell = nullptr;
        Fault f = AttachCell(p_, 2 * j + axis, cell);
        if (!f) f = PlusAtt(axis == 0 ? x_ : y_, set_, p_, pose_, 2 * j + 2 + axis, *cell);
        if (Stop(f)) return false;
      }
    }
    return true;
  }

  // Layout pass: the sprite index is read again only when the part's file or the age changed.
  void LoadIndex(int32_t age) {
    if (!IsPartNumber(p_)) {
      Stop(kOutOfRange);
      return;
    }
    SpriteFileEntry& file = tables_.SpriteFiles[p_];
    if (path_ != file.LoadedPath || age != file.LoadedAge) {
      ReadImage(path_, tables_.SpriteHeaders[p_], file.Index, env_.log);
      file.LoadedPath = path_;
      file.LoadedAge = age;
    }
  }

  // Layout pass: widens the extent by the part's image.
  void Measure() {
    left_ = std::min(left_, x_);
    top_ = std::min(top_, y_);
    const SpriteIndexEntry* e = Image(p_);
    if (!e) {
      Stop(kOutOfRange);
      return;
    }
    int32_t reach = 0;
    if (!Stop(Store(int64_t{x_} + e->Width, reach))) right_ = std::max(right_, reach);
    if (!Stop(Store(int64_t{y_} + e->Height, reach))) bottom_ = std::max(bottom_, reach);
  }

  // Draw pass: the part's image through the image cache or from its file.
  void Draw(const PartSettings* own) {
    if (!IsPartNumber(p_) || !own) {
      Stop(kOutOfRange);
      return;
    }
    const bool drawn = ImageCacheLookup(tables_.ImageCache[p_], env_.useCache(), path_, tables_.SpriteHeaders[p_],
                                        tables_.SpriteFiles[p_].Index, int64_t{pose_} + frameOffset_, *own, globals_,
                                        canvas_, x_, y_, env_.log);
    if (!drawn) Stop(kOutOfRange);
  }

  // Entry pose + frame offset of the part's sprite index, if there is one.
  const SpriteIndexEntry* Image(int32_t p) const {
    if (!IsPartNumber(p)) return nullptr;
    const SpriteIndex& index = tables_.SpriteFiles[p].Index;
    const int64_t i = int64_t{pose_} + frameOffset_;
    if (i < 0 || i >= static_cast<int64_t>(index.size())) return nullptr;
    return &index[static_cast<size_t>(i)];
  }

  const PartSettingsTableType& settings_;
  const std::string& ImagesFolder() {
    if (!imagesOpened_) OpenImages();
    return imagesFolder_;
  }
  const FolderView* ImagesView() {
    if (!imagesOpened_) OpenImages();
    return imagesView_ ? &*imagesView_ : nullptr;
  }
  void OpenImages() {
    imagesOpened_ = true;
    imagesFolder_ = state_.C3Dir + state_.ImagesSubdir;
    imagesView_ = FolderView::Open(imagesFolder_.empty() ? std::filesystem::path(".")
                                                         : PathFromUtf8(imagesFolder_));
  }

  const AppState& state_;
  RenderTables& tables_;
  CompositionTarget& canvas_;
  const CompositionEnvironment& env_;

  bool lenient_ = false;
  bool ended_ = false;
  int pass_ = 0;
  int32_t view_ = 0;
  GlobalSettings globals_;

  // AttachTable: per part number the canvas position of its points 1..6, x and y in turn.
  std::array<std::array<int32_t, kAttachCoordinates>, kAttachParts> attach_{};
  int32_t left_ = kExtentLowStart, top_ = kExtentLowStart;
  int32_t right_ = kExtentHighStart, bottom_ = kExtentHighStart;
  int32_t lastSlot_ = 0;
  int32_t originX_ = 0, originY_ = 0;

  // The values of the slot steps; a step that fails in lenient mode leaves them as they were,
  // possibly from the previous part.
  int32_t part_ = 0, p_ = 0, set_ = 0, bodySet_ = 0, pose_ = 0, x_ = 0, y_ = 0, frameOffset_ = 0;
  int32_t headSet_ = 0, h_ = 0, headPose_ = 0, hx_ = 0, hy_ = 0;
  bool bodyPlaced_ = false;
  int32_t bodyX_ = 0, bodyY_ = 0;
  std::string path_;
  // The images folder, opened once per composition: every part's file is looked up in that one
  // listing instead of asking the disk again for each part and pass.
  std::string imagesFolder_;
  std::optional<FolderView> imagesView_;
  bool imagesOpened_ = false;
};

}  // namespace

void DrawNorn(const PartSettingsTableType& settings, const AppState& state, RenderTables& tables,
              CompositionTarget& canvas, const CompositionEnvironment& env, CompositionLayout* layout) {
  Composer composer(settings, state, tables, canvas, env);
  composer.Run();
  if (layout) composer.TellLayout(*layout);
}

}  // namespace kav
