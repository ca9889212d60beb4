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
// type or damaged, or when the picture is beyond the picture limit (core/picture_limits.h).
std::optional<QImage> LoadPicture(const std::string& path);

// A Windows metafile (placeable or not) rendered onto an image of the metafile's own size.
// Nothing when the bytes are no metafile libwmf can play.
std::optional<QImage> RenderMetafile(const std::string& bytes);

}  // namespace kav
