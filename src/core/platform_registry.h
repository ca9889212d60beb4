// The Windows registry, read: a text value of a key of the machine's (HKEY_LOCAL_MACHINE) or the
// user's (HKEY_CURRENT_USER) hive. Elsewhere there is none (a Wine prefix's registry is read from
// its files instead).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kav::platform {

enum class RegistryHive { Machine, User };

// The text value `name` of the key `path` ("Software\\CyberLife Technology\\Creatures 3"), as
// UTF-8, or nothing when there is no such key or value or it is no text.
std::optional<std::string> RegistryText(RegistryHive hive, std::string_view path, std::string_view name);

}  // namespace kav::platform
