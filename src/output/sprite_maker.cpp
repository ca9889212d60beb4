#include "output/sprite_maker.h"

#include <charconv>
#include <optional>
#include <set>
#include <system_error>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/file_lookup.h"
#include "core/platform_paths.h"
#include "render/c16_reader.h"
#include "render/pigments.h"
#include "render/sprite_decoder.h"
#include "render/sprite_naming.h"
#include "core/path_text.h"

namespace kav {

namespace {

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A visible part of the snapshot and the sprite file it is drawn from.
struct PartFile {
  int32_t Part = 0;  // catalogue index
  std::string BaseName;
  std::string Path;
};

// A part's sprite file as read for the drawing pass, and the colourer of its pictures.
struct Sprite {
  const PartFile& File;
  const SpriteIndex& Index;
  const std::vector<uint8_t>& Bytes;
  PixelColourer& Colourer;
};

class Run {
 public:
  Run(const AppState& state, Canvas& canvas, SpriteMakerHost& host, const SpriteMakerEnvironment& env)
      : state_(state), canvas_(canvas), host_(host), env_(env), snapshot_(state.PartSettingsTable) {
    // The pictures show each part alone, at the canvas's corner: offsets play no part.
    for (PartSettings& part : snapshot_) {
      part.XOffset = 0;
      part.YOffset = 0;
    }
  }

  SpriteMakerReport Go() {
    env_.progress.SetCaption("Initializing");
    host_.EnableMakeButton(false);
    report_.Ran = true;

    // Counting pass. Each pass looks in the images folder once for all its parts.
    OpenImages();
    for (const std::string& tag : host_.NodeTags()) {
      std::optional<PartFile> file = Locate(tag);
      if (!file) continue;
      report_.Total += host_.DontRotate() ? 1 : ReadImageCount(file->Path);
    }

    env_.progress.SetCaption("Drawing");
    env_.progress.SetValue(0);
    env_.progress.SetMax(report_.Total);

    // Drawing pass, in the same order.
    OpenImages();
    for (const std::string& tag : host_.NodeTags()) {
      std::optional<PartFile> file = Locate(tag);
      if (!file) continue;
      // The file is read once; every picture of the part is drawn from its bytes.
      SpriteHeader header;
      SpriteIndex index;
      const std::vector<uint8_t> bytes = ReadSpriteFile(file->Path, header, index, env_.log);
      // One colourer for all the part's pictures: each pixel value of the file is coloured once.
      PixelColourer colourer(snapshot_[file->Part].Pigments, header.Flags);
      const Sprite sprite{*file, index, bytes, colourer};
      if (host_.DontRotate()) {
        Picture(sprite, snapshot_[file->Part].Pose);
      } else {
        for (int32_t image = 0; image < static_cast<int32_t>(index.size()); ++image) Picture(sprite, image);
      }
    }

    env_.progress.SetCaption("Done");
    env_.services.Beep();
    host_.EnableMakeButton(true);
    return report_;
  }

 private:
  void LogError(ErrorCode code) {
    env_.log.dLog(1, "MakeSprites: Error #" + std::to_string(ErrorNumber(code)) + ": " +
                         std::string(ErrorDescription(code)));
  }

  void OpenImages() {
    imagesFolder_ = state_.C3Dir + state_.ImagesSubdir;
    images_ = FolderView::Open(imagesFolder_.empty() ? std::filesystem::path(".")
                                                     : PathFromUtf8(imagesFolder_));
  }

  // The part a node's tag names, when it is visible and its sprite file exists. A missing file is
  // reported by the sprite reader the first time it is met and then left alone.
  std::optional<PartFile> Locate(const std::string& tag) {
    int32_t part = -1;
    const auto [end, error] = std::from_chars(tag.data(), tag.data() + tag.size(), part);
    if (error != std::errc() || end != tag.data() + tag.size()) {
      LogError(ErrorCode::TypeMismatch);
      return std::nullopt;
    }
    if (part < 0 || part >= kCatalogueSize) {
      LogError(ErrorCode::SubscriptOutOfRange);
      return std::nullopt;
    }
    const PartSettings& settings = snapshot_[part];
    if (!settings.Visible) return std::nullopt;
    if (settings.Breed.empty()) {
      LogError(ErrorCode::InvalidProcedureCall);
      return std::nullopt;
    }
    const int32_t breed = static_cast<int32_t>(static_cast<unsigned char>(settings.Breed[0])) - 'A';
    PartFile file;
    file.Part = part;
    const FolderView* view = images_ ? &*images_ : nullptr;
    file.BaseName =
        FindSpriteName(view, state_.BodyParts[part].FilePart, host_.AgeCode(), breed, settings.SpeciesGender);
    file.Path = imagesFolder_ + kPathSeparator + file.BaseName + ".c16";
    if (!view || !view->HasFile(file.BaseName + ".c16", FileKind::AnyIncludingHidden)) {
      if (missing_.insert(file.Path).second) {
        SpriteHeader header;
        SpriteIndex index;
        ReadImage(file.Path, header, index, env_.log);
      }
      return std::nullopt;
    }
    return file;
  }

  // One picture: image `image` of the part's sprite file alone on a canvas of its size, then saved
  // unless the preview is on. A picture that cannot be made writes no file.
  void Picture(const Sprite& sprite, int32_t image) {
    const bool made = Draw(sprite, image);
    env_.progress.Advance(1);
    env_.services.ProcessEvents();
    if (!made) {
      ++report_.Failed;
      return;
    }
    ++report_.Drawn;
    if (host_.NoSave()) return;
    // The folder box is read for every picture; the folder is opened again when it changed (or
    // could not be opened before).
    const std::string folder = host_.OutputFolder();
    if (!output_ || output_->Folder() != folder || !output_->Opened()) output_.emplace(folder);
    const QByteArray* bytes = bitmaps_.Encode(canvas_.Composite());
    std::error_code error;
    const std::string name = sprite.File.BaseName + SpriteSuffix(image) + ".bmp";
    if (bytes != nullptr &&
        output_->Write(name, std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())), error,
                       FileSync::None)) {
      ++report_.Saved;
    } else {
      ++report_.Failed;
      if (env_.saveFailed) {
        env_.saveFailed(folder + kPathSeparator + name, error);
      } else {
        LogError(error ? ErrorFromSystem(error) : ErrorCode::PathFileAccessError);
      }
    }
  }

  bool Draw(const Sprite& sprite, int32_t image) {
    if (image < 0 || image >= static_cast<int32_t>(sprite.Index.size())) {
      LogError(ErrorCode::SubscriptOutOfRange);
      return false;
    }
    const SpriteIndexEntry& entry = sprite.Index[static_cast<size_t>(image)];
    if (entry.Width <= 0 || entry.Height <= 0) {
      LogError(ErrorCode::InvalidProcedureCall);
      return false;
    }
    if (const std::optional<ErrorCode> refused = canvas_.Resize(entry.Width, entry.Height)) {
      LogError(*refused);
      return false;
    }
    canvas_.Erase();
    DrawImageFromBytes(sprite.Bytes, entry, canvas_, 0, 0, sprite.Colourer, env_.log);
    return true;
  }

  const AppState& state_;
  Canvas& canvas_;
  SpriteMakerHost& host_;
  const SpriteMakerEnvironment& env_;
  PartSettingsTableType snapshot_;
  std::string imagesFolder_;
  std::optional<FolderView> images_;
  std::set<std::string> missing_;
  PictureEncoder bitmaps_{"BMP"};
  std::optional<AtomicFolder> output_;
  SpriteMakerReport report_;
};

}  // namespace

std::string SpriteSuffix(int32_t image) {
  std::string digits = std::to_string(image);
  if (image >= 0 && digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "_" + digits;
}

SpriteMakerReport MakeSprites(const AppState& state, Canvas& canvas, SpriteMakerHost& host,
                              const SpriteMakerEnvironment& env) {
  if (!host.NoSave() && TrimBlanks(host.OutputFolder()).empty()) {
    env.services.Beep();
    return {};
  }
  return Run(state, canvas, host, env).Go();
}

}  // namespace kav
