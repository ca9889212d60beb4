// Wine's registry files (a prefix's system.reg for HKEY_LOCAL_MACHINE, user.reg for
// HKEY_CURRENT_USER) read as the text they are, without starting Wine: sections
// `[Software\\CyberLife Technology\\Creatures 3] 1608000000` and under each its values,
// `"Main Directory"="C:\\Program Files\\Creatures 3\\"`. Key names and texts escape a backslash
// and a quote with a backslash and other characters as \xHHHH. Only string values are read
// (also `str(2):` ones); numbers and binary values, comments and `#` lines are passed over, as
// are lines that cannot be read. Only the keys under the wanted paths are kept: a prefix's
// system.reg holds tens of megabytes the program never needs.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

// A prefix's registry file is a few tens of megabytes; far more is no such file.
inline constexpr uint64_t kWineRegistryLimit = uint64_t{256} << 20;

struct WineRegistry {
  // By the key's path with its letters lower-cased, single backslashes between its names; under
  // each its string values by lower-cased name ("" for the key's default value).
  std::map<std::string, std::map<std::string, std::string>> Keys;

  // The value `name` of the key `path` (any letter case, single backslashes), or nothing.
  std::optional<std::string> Value(std::string_view path, std::string_view name) const;
  // The paths of the keys kept (lower-cased).
  std::vector<std::string> KeyPaths() const;
};

// Keeps the keys whose path starts with one of `wanted` (any letter case, single backslashes,
// matched name by name: "software\\cyberlife technology" keeps its subkeys, not
// "software\\cyberlife technology 2").
WineRegistry ReadWineRegistry(std::string_view bytes, const std::vector<std::string>& wanted);

}  // namespace kav
