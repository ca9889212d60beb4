// Tag blocks of PRAY files (the root block of an exported creature, EXPC or DSEX; agents' blocks
// share the layout): a count of integer entries, each a key string and a 32-bit value, then a
// count of text entries, each a key and a value string. Keys are case-sensitive; the order carries
// no meaning; a key given twice must give the same value. Strings turn into UTF-8 (game_text.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kav {

struct TagBlock {
  std::map<std::string, uint32_t> Integers;
  std::map<std::string, std::string> Texts;
  // The integer of `key`, read as signed; nothing when the block has no integer of that key (a
  // text of that key counts as missing).
  std::optional<int32_t> Integer(const std::string& key) const;
  std::optional<std::string> Text(const std::string& key) const;
  bool operator==(const TagBlock&) const = default;
};

struct TagBlockReadResult {
  std::optional<TagBlock> tags;
  std::string error;  // one line; empty when the block was read
};

// The tags of a block's unpacked data. Refused: a count larger than the bytes left could hold
// (8 bytes an entry at least), a string longer than the bytes left, a key given twice with two
// values, bytes left over after the last entry.
TagBlockReadResult ReadTagBlock(std::string_view data);

}  // namespace kav
