/*
 * Turns the drawn sample creature and its genomes into files on disk. For each combination of
 * breed, digit, age and part, WriteSampleGame has the part drawn, converts each image to a pixel
 * grid, encodes the grids into one sprite file and writes the pose points beside it as text; the
 * genomes follow last. One report and one error string pass through every write, and the first
 * failure ends the run, leaving the files already written in place.
 */
#include "sample_game.h"

#include <QImage>

#include <cctype>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/sprite_names.h"
#include "render/c16_writer.h"
#include "sample_art.h"
#include "sample_genome.h"

namespace sample {

namespace {

// The picture's pixels in the file's format; a pixel less than half covered is transparent.
kav::C16Grid ToGrid(const QImage& image, uint32_t flags) {
  const int width = image.width(), height = image.height();
  kav::C16Grid grid(width, height);
  for (int y = 0; y < height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      const QRgb pixel = row[x];
      if (qAlpha(pixel) < 128) continue;
      // The drawn images hold premultiplied colour, so a partly covered pixel has to be scaled
      // back up or the edges would come out dark: red stored as 100 at alpha 200 becomes about
      // 128. At alpha 255 both forms are equal.
      const QRgb colour = qAlpha(pixel) == 255 ? pixel : qUnpremultiply(pixel);
      grid.At(x, y) = kav::PackPixel(flags, qRed(colour), qGreen(colour), qBlue(colour));
    }
  }
  return grid;
}

// One line per pose: the points' x and y, separated by single spaces, ended by CR LF.
std::string AttachmentText(const PartSprite& sprite) {
  std::string text;
  for (const std::vector<QPoint>& points : sprite.points) {
    for (size_t i = 0; i < points.size(); ++i) {
      if (i > 0) text += ' ';
      // Two points (3,4) and (10,12) give the line "3 4 10 12".
      text += std::to_string(points[i].x()) + ' ' + std::to_string(points[i].y());
    }
    text += "\r\n";
  }
  return text;
}

bool WriteFile(const std::filesystem::path& file, std::string_view bytes, GameFolderReport& report,
               std::string& error) {
  // Binary mode keeps Windows from turning the CR LF of the attachment text into CR CR LF and from
  // altering sprite bytes.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the test below.
  out.close();
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  report.bytes += bytes.size();
  return true;
}

}  // namespace

std::string FileBaseName(int filePart, int age, int breed, int digit) {
  std::string name = kav::SpriteBaseName(filePart, age, breed, digit);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

bool WriteSampleGame(const std::filesystem::path& folder, GameFolderReport& report, std::string& error) {
  const std::filesystem::path images = folder / kImagesFolder, bodyData = folder / kBodyDataFolder;
  const std::filesystem::path genetics = folder / kGeneticsFolder;
  std::error_code ec;
  std::filesystem::create_directories(images, ec);
  // Each further call runs only while `ec` is clear, because a later success would reset it and
  // hide the earlier failure.
  if (!ec) std::filesystem::create_directories(bodyData, ec);
  if (!ec) std::filesystem::create_directories(genetics, ec);
  if (ec) {
    error = "cannot make the folders in " + folder.string() + ": " + ec.message();
    return false;
  }

  for (int breed : kSampleBreeds)
    for (int digit : kSampleDigits)
      for (int age : kSampleAges) {
        const Creature creature{breed, digit, age};
        // Two breeds, two digits, three ages and 17 parts make 204 sprite files and as many
        // attachment files.
        for (int part = 0; part < kFileParts; ++part) {
          const PartSprite sprite = DrawPart(creature, part);
          const uint32_t flags = SpriteFlags(breed);
          std::vector<kav::C16ImageRuns> runs;
          runs.reserve(sprite.images.size());
          for (const QImage& image : sprite.images) {
            std::optional<kav::C16ImageRuns> encoded = kav::EncodeC16Image(ToGrid(image, flags));
            if (!encoded) {
              error = "an image of part " + std::to_string(part) + " is too large for a sprite file";
              return false;
            }
            runs.push_back(std::move(*encoded));
          }
          std::optional<std::string> bytes = kav::C16FileBytes(flags, runs);
          if (!bytes) {
            error = "too many images for a sprite file";
            return false;
          }
          const std::string name = FileBaseName(part, age, breed, digit);
          if (!WriteFile(images / (name + ".c16"), *bytes, report, error)) return false;
          if (!WriteFile(bodyData / (name + ".att"), AttachmentText(sprite), report, error)) return false;
          // Both counters move only once the pair is complete.
          ++report.spriteFiles;
          ++report.attachmentFiles;
        }
      }
  for (const GenomeFile& genome : SampleGenomes()) {
    if (!WriteFile(genetics / genome.name, genome.bytes, report, error)) return false;
    ++report.genomeFiles;
  }
  return true;
}

}  // namespace sample
