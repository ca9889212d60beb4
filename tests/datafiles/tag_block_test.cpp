/*
 * Builds small blocks of numbers and texts in memory and checks what reading them by key gives
 * back. ReadTagBlock yields either tags or an error, so a test asserts the tags first and prints
 * the error when there are none. Texts come out as UTF-8 whichever encoding the block holds, and
 * damaged bytes must give no tags and a one-line message naming the trouble.
 */
#include "datafiles/tag_block.h"

#include <gtest/gtest.h>

#include <string>

#include "datafiles/game_text.h"
#include "support/pray_writer.h"

namespace kav {
namespace {

using kavtest::GameString;
using kavtest::TagWriter;
using kavtest::U32;

TEST(TagBlockTest, NumbersAndTextsAreReadByKey) {
  const std::string data = TagWriter()
                               .Int("Gender", 2)
                               .Int("Genus", 1)
                               .Int("Odd", 0xFFFFFFFFu)
                               .Int("Gender", 2)  // given twice with the same value: fine
                               .Text("Creature Name", "lilo")
                               .Text("Exported From World Name", "stinky")
                               .Bytes();
  const TagBlockReadResult read = ReadTagBlock(data);
  ASSERT_TRUE(read.tags) << read.error;
  EXPECT_EQ(read.tags->Integer("Gender"), 2);
  // The 32 bits are read as a signed number, so 0xFFFFFFFF comes back as -1.
  EXPECT_EQ(read.tags->Integer("Odd"), -1);
  EXPECT_EQ(read.tags->Text("Creature Name"), "lilo");
  // Keys are case-sensitive, and a text is no number (nor a number a text).
  EXPECT_FALSE(read.tags->Integer("gender"));
  EXPECT_FALSE(read.tags->Integer("Creature Name"));
  EXPECT_FALSE(read.tags->Text("Genus"));
  // Two zero counts, numbers first and then texts, make a complete block with nothing in it,
  // unlike a block of no bytes at all, which is refused.
  EXPECT_EQ(ReadTagBlock(U32(0) + U32(0)).tags, TagBlock{});
}

TEST(TagBlockTest, TextTurnsIntoUtf8FromWindows1252UnlessItIsUtf8Already) {
  const std::string data = TagWriter()
                               .Text("Creature Name", "Zo\xEB \x80")           // cp1252: ë and the euro sign
                               .Text("Exported From World Name", "Caf\xC3\xA9")  // UTF-8 already
                               .Text("Exported From World UID", "\xEF\xBB\xBFship")
                               .Bytes();
  const TagBlockReadResult read = ReadTagBlock(data);
  ASSERT_TRUE(read.tags) << read.error;
  // 0xEB is followed by a space, which cannot continue a UTF-8 sequence, so the whole text is
  // taken as Windows-1252.
  EXPECT_EQ(read.tags->Text("Creature Name"), "Zo\xC3\xAB \xE2\x82\xAC");
  EXPECT_EQ(read.tags->Text("Exported From World Name"), "Caf\xC3\xA9");
  // The leading EF BB BF is a UTF-8 byte order mark and is dropped from the text.
  EXPECT_EQ(read.tags->Text("Exported From World UID"), "ship");
  // Windows-1252 assigns no character to 0x81; it is kept as U+0081 instead of failing the text.
  EXPECT_EQ(TextFromGame("\x81\x9f\xff"), "\xC2\x81\xC5\xB8\xC3\xBF");
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x90\xA3"));
}

TEST(TagBlockTest, DamagedBlocksAreRefused) {
  const std::string good = TagWriter().Int("Gender", 2).Text("Creature Name", "lilo").Bytes();
  struct Case {
    const char* what;
    std::string data;
    // A part of the expected message, which counts entries from 1. A count is judged before its
    // entries are read: 1000000 numbers with only one present fail on the count, not inside number
    // 2.
    const char* error;
  } cases[] = {
      {"empty", "", "before the count of numbers"},
      {"a number count no bytes could hold", U32(1000000) + GameString("Gender") + U32(2), "claim 1000000 numbers"},
      {"a text count no bytes could hold", U32(0) + U32(3) + GameString("a") + GameString("b"), "claim 3 texts"},
      {"a key longer than what is left", U32(1) + U32(500) + "Gender" + U32(2), "inside number 1"},
      {"a value cut short", U32(0) + U32(1) + GameString("Creature Name") + U32(10) + "lil", "inside text 1"},
      {"bytes left over", good + "x", "followed by 1 bytes"},
      {"a key twice with two values", TagWriter().Int("Gender", 2).Int("Gender", 1).Bytes(), "\"Gender\" is given twice"},
      {"a text twice with two values", TagWriter().Text("A", "x").Text("A", "y").Bytes(), "\"A\" is given twice"},
      // A message stays one line whatever the key holds.
      {"a key with a line break", TagWriter().Int("A\nB", 1).Int("A\nB", 2).Bytes(), "\"A?B\" is given twice"},
  };
  for (const Case& c : cases) {
    const TagBlockReadResult read = ReadTagBlock(c.data);
    EXPECT_FALSE(read.tags) << c.what;
    EXPECT_EQ(read.error.find('\n'), std::string::npos) << c.what;
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.what << ": " << read.error;
  }
}

}  // namespace
}  // namespace kav
