// The photos of exported creatures as pictures: an S16 photo as a QImage (opaque, optionally
// enlarged by a whole factor with crisp pixels) and written as a PNG file, whole or not at all.
#pragma once

#include <QImage>
#include <string>
#include <system_error>

#include "core/atomic_file.h"
#include "datafiles/s16_photo.h"

namespace kav {

// The photo as an opaque picture, each pixel `scale` x `scale` pixels (scale 1..8).
QImage PhotoImage(const S16Photo& photo, int scale = 1);

// Writes the photo (at its own size) as a PNG file; false with the reason in `error`.
bool SavePhotoPng(const S16Photo& photo, const std::string& path, std::error_code& error);

// Writes the photo as the PNG file `name` of an opened folder, whole or not at all but without
// waiting for the disk: a writer of many photos flushes the folder once at the end
// (AtomicFolder::Sync). False with the reason in `error` (empty when it could not be encoded).
bool WritePhotoPng(const S16Photo& photo, AtomicFolder& folder, const std::string& name, std::error_code& error);

}  // namespace kav
