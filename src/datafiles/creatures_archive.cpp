/*
 * Recognises the fixed text in front of an archive and inflates what follows it, giving the caller
 * either the contents or a reason.
 */
#include "datafiles/creatures_archive.h"

#include "datafiles/pray_file.h"

namespace kav {

using namespace std::string_view_literals;

const std::string_view kCreaturesArchivePrefix =
    "Creatures Evolution Engine - Archived information file. zLib 1.13 compressed.\x1a\x04"sv;

bool IsCreaturesArchive(std::string_view data) { return data.starts_with(kCreaturesArchivePrefix); }

std::optional<std::string> UnwrapCreaturesArchive(std::string_view data, std::string& error, size_t cap) {
  if (!IsCreaturesArchive(data)) {
    error = "it does not start with the game's archive text";
    return std::nullopt;
  }
  std::string inner;
  // The check above guarantees that data is at least as long as the prefix, so substr cannot
  // throw.
  std::optional<std::string> out = InflateUpTo(data.substr(kCreaturesArchivePrefix.size()), cap, inner);
  if (!out) error = "its archive: " + inner;
  return out;
}

}  // namespace kav
