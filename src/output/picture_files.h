// Reading the picture files that can serve as the canvas's background: Windows bitmaps (also
// the run-length compressed ones saved as ".rle"), icons, GIF, JPEG and PNG through Qt's image
// readers, and Windows metafiles through libwmf, rendered at the screen's 96 dots per inch. A build
// without libwmf (KAVELSTRUM_HAVE_LIBWMF undefined; only on Windows) reads no metafile.
#pragma once

#include <QImage>
#include <optional>
#include <string>

namespace kav {

// The picture in the file at `path`, at its natural size in pixels. The type is told by the
// file's content, not by its name. Nothing when the file is missing, unreadable, of an unknown
// type or damaged, or when the picture is beyond the picture limit (core/picture_limits.h); in
// the last case `beyondLimit`, when given, is set to true. Every picture within the limit is read:
// Qt's image readers are allowed as much memory as the limit. When the picture cannot be read,
// `why`, when given, says why in a few words ("not a file", "No such file or directory", the file
// is larger than any picture file read, or no picture of a known type).
std::optional<QImage> LoadPicture(const std::string& path, bool* beyondLimit = nullptr, std::string* why = nullptr);

// A Windows metafile (placeable or not) rendered onto an image of the metafile's own size.
// Nothing when the bytes are no metafile libwmf can play, or name a size beyond the limit (then
// `beyondLimit`, when given, is set to true).
std::optional<QImage> RenderMetafile(const std::string& bytes, bool* beyondLimit = nullptr);

}  // namespace kav
