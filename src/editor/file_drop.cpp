/*
 * Turns a drop into one action: the list must hold exactly one path, not a folder, and its
 * lower-cased extension is then looked up in a small table. Whatever matches no entry ends as
 * Refuse.
 */
#include "editor/file_drop.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <system_error>

#include "datafiles/creature_file.h"
#include "datafiles/exported_creature.h"
#include "core/path_text.h"

namespace kav {

namespace {

struct DropKind {
  std::string_view Extension;  // lower case, with the dot
  DropAction Action;
};

// The kinds of file a drop opens, by the file name's extension in any case.
constexpr DropKind kDropKinds[] = {
    {kCreatureFileExtension, DropAction::OpenCreature},
    {".gen", DropAction::OpenGenome},
    {kExportFileExtension, DropAction::OpenExport},
};

std::string LowerCase(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which non-ASCII UTF-8 bytes give where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

DropAction DropActionFor(const std::vector<std::filesystem::path>& files) {
  if (files.size() != 1) return DropAction::Refuse;
  const std::filesystem::path& file = files.front();
  std::error_code error;
  // This overload reports a failed lookup as false instead of throwing, so such a path is still
  // judged by its extension.
  if (file.empty() || std::filesystem::is_directory(file, error)) return DropAction::Refuse;
  const std::string extension = LowerCase(Utf8FromPath(file.extension()));
  for (const DropKind& kind : kDropKinds) {
    if (extension == kind.Extension) return kind.Action;
  }
  return DropAction::Refuse;
}

}  // namespace kav
