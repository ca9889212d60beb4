// Text out of the game's files (names, world names, the player's notes in an exported creature)
// as UTF-8. The game writes Windows-1252; bytes that already are valid UTF-8 are kept as they
// stand (a leading byte-order mark dropped), as other tools of the game read them, and anything
// else is read as Windows-1252.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

// True when `bytes` are valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
// The length of the valid UTF-8 sequence that starts at `at` (1 for an ASCII byte), or 0 when no
// valid sequence starts there.
size_t Utf8SequenceLength(std::string_view bytes, size_t at);
// The text with every byte that is no part of valid UTF-8 replaced by U+FFFD, the replacement
// character: for text from outside the game's files (a file name on a system whose names are any
// bytes) that must be UTF-8, as JSON must.
std::string ValidUtf8(std::string_view bytes);

// The text as UTF-8.
std::string TextFromGame(std::string_view bytes);

// Appends the character `code` (at most U+FFFF) as UTF-8.
void AppendUtf8(std::string& out, uint32_t code);

// The text as UTF-8 fit to stand in a one-line message: every control character (line breaks,
// tabs, NUL) becomes '?'.
std::string OneLineText(std::string_view bytes);

}  // namespace kav
