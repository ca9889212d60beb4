/*
 * Reads a counted section of numbers and then one of texts into two maps keyed by tag name. Count
 * checks each section's size before its loop, and Put guards against contradicting duplicates. The
 * first error returns at once, and the tags are handed over only at the very end, so a failed read
 * never yields a partly filled block.
 */
#include "datafiles/tag_block.h"

#include "datafiles/byte_cursor.h"
#include "datafiles/game_text.h"

namespace kav {

std::optional<int32_t> TagBlock::Integer(const std::string& key) const {
  const auto found = Integers.find(key);
  if (found == Integers.end()) return std::nullopt;
  // Numbers are stored unsigned as read; the cast gives them their sign, so 0xFFFFFFFF comes out
  // as -1.
  return static_cast<int32_t>(found->second);
}

std::optional<std::string> TagBlock::Text(const std::string& key) const {
  const auto found = Texts.find(key);
  if (found == Texts.end()) return std::nullopt;
  return found->second;
}

namespace {

// Reads the count of a section: refused when its entries could not fit in what is left.
bool Count(ByteCursor& in, const char* what, uint32_t& count, std::string& error) {
  const std::optional<uint32_t> read = in.U32();
  if (!read) {
    error = std::string("the tags end before the count of ") + what;
    return false;
  }
  // Reckons at least eight bytes per entry: with 80 bytes left a count of 10 passes and 11 is
  // refused before the loop starts.
  if (*read > in.Remaining() / 8) {
    error = std::string("the tags claim ") + std::to_string(*read) + " " + what + ", more than their " +
            std::to_string(in.Remaining()) + " bytes can hold";
    return false;
  }
  count = *read;
  return true;
}

template <typename Value>
bool Put(std::map<std::string, Value>& into, std::string key, Value value, std::string& error) {
  // The key may be moved from even when nothing is added, so the message below takes it from the
  // map. A repeat with the same value is accepted.
  const auto [at, added] = into.emplace(std::move(key), value);
  if (!added && at->second != value) {
    error = "the tag \"" + OneLineText(at->first) + "\" is given twice with two values";
    return false;
  }
  return true;
}

}  // namespace

TagBlockReadResult ReadTagBlock(std::string_view data) {
  TagBlockReadResult result;
  ByteCursor in(data);
  TagBlock tags;
  uint32_t count = 0;
  if (!Count(in, "numbers", count, result.error)) return result;
  for (uint32_t i = 0; i < count; ++i) {
    const std::optional<std::string_view> key = in.String();
    // The value is read only after its key, so the one test below covers both.
    const std::optional<uint32_t> value = key ? in.U32() : std::nullopt;
    if (!value) {
      result.error = "the tags end inside number " + std::to_string(i + 1);
      return result;
    }
    // Keys are converted before they are compared, so duplicates are judged by the converted text.
    if (!Put(tags.Integers, TextFromGame(*key), *value, result.error)) return result;
  }
  if (!Count(in, "texts", count, result.error)) return result;
  for (uint32_t i = 0; i < count; ++i) {
    const std::optional<std::string_view> key = in.String();
    const std::optional<std::string_view> value = key ? in.String() : std::nullopt;
    if (!value) {
      result.error = "the tags end inside text " + std::to_string(i + 1);
      return result;
    }
    if (!Put(tags.Texts, TextFromGame(*key), TextFromGame(*value), result.error)) return result;
  }
  // Both sections must use up the data exactly; leftover bytes refuse the whole block, even though
  // its tags were readable.
  if (!in.AtEnd()) {
    result.error = "the tags are followed by " + std::to_string(in.Remaining()) + " bytes of something else";
    return result;
  }
  result.tags = std::move(tags);
  return result;
}

}  // namespace kav
