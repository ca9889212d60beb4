/*
 * Finds the folders to show, lists the export files in them and turns each file into one entry of
 * the list. ListExports does the last two steps in one go, while GalleryFiles and GalleryEntryOf
 * let a caller take the files one by one. Repeated folders are dropped only in GalleryFolders, so
 * the later steps list a folder given twice two times.
 */
#include "editor/export_gallery.h"

#include <algorithm>

#include "core/file_lookup.h"
#include "core/path_text.h"
#include "editor/export_view.h"

namespace kav {

std::vector<std::filesystem::path> GalleryFolders(const std::filesystem::path& gameFolder,
                                                  const std::vector<std::filesystem::path>& added) {
  std::vector<std::filesystem::path> folders;
  std::error_code error;
  if (!gameFolder.empty()) {
    const std::optional<std::filesystem::path> mine = ResolvePath(gameFolder / kMyCreaturesFolder);
    // With the error code passed, a failing check counts as no directory instead of throwing.
    if (mine && std::filesystem::is_directory(*mine, error)) folders.push_back(*mine);
  }
  for (const std::filesystem::path& folder : added) {
    if (folder.empty()) continue;
    // Comparing resolved paths catches a folder added in another spelling. One that does not
    // resolve is kept as given.
    const std::filesystem::path found = ResolvePath(folder).value_or(folder);
    if (std::find(folders.begin(), folders.end(), found) == folders.end()) folders.push_back(found);
  }
  return folders;
}

GalleryEntry GalleryEntryOf(const std::filesystem::path& file) {
  GalleryEntry entry;
  entry.File = file;
  ExportReadResult read = ReadExportFile(file, ExportReading::Summary);
  // A failed read still gives an entry: file name and reason, with the other fields left empty.
  if (!read.creature) {
    entry.Name = Utf8FromPath(file.filename());
    entry.Error = read.error;
    return entry;
  }
  const ExportFacts& facts = read.creature->Facts;
  entry.Name = facts.Name.empty() ? "(no name)" : facts.Name;
  entry.Sex = ExportSexName(facts.Gender);
  if (facts.LifeStage) entry.LifeStage = LifeStageName(*facts.LifeStage);
  if (facts.Genus) entry.Genus = GenusName(*facts.Genus);
  // A list of creatures reads one photo at most; it is decoded here, as the list shows it.
  if (!read.creature->Photos.empty()) entry.Thumbnail = PhotoPicture(read.creature->Photos.front());
  return entry;
}

std::vector<std::filesystem::path> GalleryFiles(const std::vector<std::filesystem::path>& folders) {
  std::vector<std::filesystem::path> files;
  for (const std::filesystem::path& folder : folders) {
    std::error_code error;
    // The error is not passed on, and the loop continues with the next folder.
    for (std::filesystem::path& file : ListMatching(folder, "*.creature", false, error)) {
      files.push_back(std::move(file));
    }
  }
  return files;
}

std::vector<GalleryEntry> ListExports(const std::vector<std::filesystem::path>& folders) {
  std::vector<GalleryEntry> entries;
  for (const std::filesystem::path& file : GalleryFiles(folders)) entries.push_back(GalleryEntryOf(file));
  return entries;
}

}  // namespace kav
