/*
 * Checks that creatures survive being written as JSON and read back, and that unfit files are
 * refused with a fitting message. CreatureToJson and CreatureFromJson work on text,
 * WriteCreatureFile and ReadCreatureFile on paths, and all four take the same body part catalogue.
 * A read gives either a creature or an error, so the tests look at the creature before they use
 * it. The refusal tests mostly start from the text of a default creature and change one thing,
 * which ties the error to that change.
 */
#include "datafiles/creature_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>

#include "support/temp_dir.h"

namespace kav {
namespace {

using nlohmann::json;

// InitCatalogue fills four tables in one go; the reader and writer need only the body parts, so
// the other three are dropped here.
BodyPartTable Catalogue() {
  BodyPartTable parts{};
  SpeciesNameTable names{};
  IsMaleTable male{};
  ZOrderTableType zorder{};
  InitCatalogue(parts, names, male, zorder);
  return parts;
}

// A creature with every field drawn at random, as the editor could have made it.
Creature RandomCreature(std::mt19937& random) {
  // Both bounds are included, so 0 to 25 covers A to Z, and an index must stop at size() - 1.
  auto number = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
  auto text = [&] {
    // Holds the quote and the backslash, which JSON must escape, and characters of two and three
    // bytes in UTF-8.
    static const std::string letters = "0123456789.- abcxyz,\"\\/|$äö€";
    std::string result;
    for (int n = number(0, 8); n > 0; --n) {
      const int at = number(0, static_cast<int>(letters.size()) - 1);
      // Keep multi-byte characters whole: take a UTF-8 sequence from its lead byte.
      size_t begin = static_cast<size_t>(at);
      while (begin > 0 && (static_cast<unsigned char>(letters[begin]) & 0xC0) == 0x80) --begin;
      // The index counts bytes, so it can land inside a character. The euro sign is E2 82 AC: a
      // draw of AC steps back to E2, and end then moves past all three bytes.
      size_t end = begin + 1;
      while (end < letters.size() && (static_cast<unsigned char>(letters[end]) & 0xC0) == 0x80) ++end;
      result += letters.substr(begin, end - begin);
    }
    return result;
  };
  Creature creature;
  for (PartSettings& record : creature.Parts) {
    record.Breed = std::string(1, static_cast<char>('A' + number(0, 25)));
    record.SpeciesGender = number(0, 8);  // 8: a female of the fifth genus, from a genome
    record.Pose = number(INT32_MIN, INT32_MAX);
    record.Visible = number(0, 1) == 1;
    record.XOffset = number(INT32_MIN, INT32_MAX);
    record.YOffset = number(-50, 50);
    // One part in four gets every slot filled, the others 0 to 5, so full and empty lists both
    // turn up.
    const int effects = number(0, 3) == 0 ? kPigmentSlots : number(0, 5);
    for (int i = 0; i < effects; ++i) {
      record.Pigments[i].Effect = EffectTable[number(0, static_cast<int32_t>(EffectTable.size()) - 1)].Code;
      // One parameter in four comes from the whole int32_t range, to catch values cut or changed
      // on the way; the rest stay within 0 to 255.
      for (int32_t& param : record.Pigments[i].Param) param = number(0, 3) == 0 ? number(INT32_MIN, INT32_MAX) : number(0, 255);
    }
    // A reset list has an empty signature; a stored one starts with "$".
    record.Pigments[0].Signature = effects == 0 && number(0, 1) == 0 ? std::string() : SignatureOfSlots(record.Pigments);
  }
  // The values are matched by position. Inside braces they are worked out from left to right, so
  // the order of the draws is fixed.
  creature.Globals = CreatureGlobals{number(0, 6), number(0, 5), number(0, 2), number(0, 1) == 1, text(), text(), text()};
  return creature;
}

TEST(CreatureFileTest, RandomCreaturesRoundTripThroughTheFile) {
  const BodyPartTable catalogue = Catalogue();
  // The fixed seed repeats the same creatures on each run with the same standard library. Another
  // library may turn the same generator output into other numbers, because the standard leaves the
  // method of the distributions open.
  std::mt19937 random(20261215);
  kavtest::TempDir dir;
  for (int round = 0; round < 200; ++round) {
    const Creature creature = RandomCreature(random);
    // The name is the same in each round, so from the second round on the write also has to
    // replace an existing file.
    const auto file = dir.path() / "norn.kavcreature";
    std::string error;
    ASSERT_TRUE(WriteCreatureFile(file, creature, catalogue, error)) << error;
    const CreatureReadResult back = ReadCreatureFile(file, catalogue);
    ASSERT_TRUE(back.creature) << back.error;
    ASSERT_EQ(*back.creature, creature) << "round " << round;
  }
  // The one-amount form of a signature (parameters left empty) reads too.
  Creature swap;
  swap.Parts[1].Pigments[0].Effect = kEffectSwap;
  swap.Parts[1].Pigments[0].Param[0] = 100;
  // The places left empty must be accepted as matching the parameters left at their default. The
  // reader refuses a signature that does not belong to its pigments, so this form needs its own
  // check.
  swap.Parts[1].Pigments[0].Signature = "$101|100||||||||||||$";
  const CreatureReadResult back = CreatureFromJson(CreatureToJson(swap, catalogue), catalogue);
  ASSERT_TRUE(back.creature) << back.error;
  EXPECT_EQ(*back.creature, swap);
}

TEST(CreatureFileTest, TheDocumentNamesItsFieldsAndIgnoresUnknownOnes) {
  const BodyPartTable catalogue = Catalogue();
  Creature creature;
  creature.Parts[1].Breed = "B";
  creature.Parts[1].Pigments[0].Effect = kEffectTint;
  creature.Parts[1].Pigments[0].Param = {255, 128, 128};
  // Taken after the effect and its parameters are set; a signature made earlier would not belong
  // to the list, and the reader would refuse the document.
  creature.Parts[1].Pigments[0].Signature = SignatureOfSlots(creature.Parts[1].Pigments);
  json document = json::parse(CreatureToJson(creature, catalogue));
  EXPECT_EQ(document["format"], "kavelstrum-creature");
  EXPECT_EQ(document["version"], 1);
  EXPECT_EQ(document["parts"][1]["part"], "Head");
  EXPECT_EQ(document["parts"][1]["pigments"][0]["effect"], 200);
  EXPECT_EQ(document["globals"]["pregnancy"], "0");

  // One unknown field goes in at each level: the document, the globals, a part and a pigment.
  // Checking names strictly at any one of them would make the read fail.
  document["later"] = {1, 2};
  document["globals"]["zoom"] = 4;
  document["parts"][1]["colourName"] = "red";
  document["parts"][1]["pigments"][0]["note"] = true;
  const CreatureReadResult back = CreatureFromJson(document.dump(), catalogue);
  ASSERT_TRUE(back.creature) << back.error;
  EXPECT_EQ(*back.creature, creature);
}

TEST(CreatureFileTest, BadFilesAreRefusedWithOneLine) {
  const BodyPartTable catalogue = Catalogue();
  const std::string good = CreatureToJson(Creature{}, catalogue);
  using Change = std::function<void(json&)>;
  // change edits the parsed document in place. message is only the start of the expected error, so
  // a case may leave out the end, as "lower case" does.
  struct Case {
    const char* name;
    Change change;
    const char* message;
  };
  // 4294967296 is 2 to the power of 32 and would turn into 0 if cut to 32 bits, so it must be
  // refused before it is narrowed. Part 16 is "Hair": erasing it leaves that part missing, and
  // renaming it "Head" repeats part 1. The lists are spelled json::array because the library turns
  // a braced list of pairs that start with a text into an object.
  const Case cases[] = {
      {"foreign JSON", [](json& d) { d = json{{"name", "x"}}; }, "Not a Kavelstrum creature file"},
      {"other format", [](json& d) { d["format"] = "kavelstrum-pose"; }, "Not a Kavelstrum creature file"},
      {"a list", [](json& d) { d = json::array({1}); }, "Not a Kavelstrum creature file"},
      {"later version", [](json& d) { d["version"] = 2; }, "Unknown creature file version 2 (this program reads version 1)"},
      {"no version", [](json& d) { d.erase("version"); }, "Unknown creature file version (none)"},
      {"version as text", [](json& d) { d["version"] = "1"; }, "Unknown creature file version \"1\""},
      {"pose as text", [](json& d) { d["parts"][3]["pose"] = "3"; }, "Wrong type: parts[3].pose must be a whole number"},
      {"pose as fraction", [](json& d) { d["parts"][3]["pose"] = 2.5; }, "Wrong type: parts[3].pose must be a whole number"},
      {"pose beyond 32 bits", [](json& d) { d["parts"][3]["pose"] = 4294967296LL; }, "Out of range: parts[3].pose is 4294967296"},
      {"visible as number", [](json& d) { d["parts"][0]["visible"] = 1; }, "Wrong type: parts[0].visible must be true or false"},
      {"digit 10", [](json& d) { d["parts"][2]["speciesGender"] = 10; }, "Out of range: parts[2].speciesGender is 10 (0 to 9)"},
      {"two letters", [](json& d) { d["parts"][2]["breed"] = "AB"; }, "Out of range: parts[2].breed is \"AB\""},
      {"lower case", [](json& d) { d["parts"][2]["breed"] = "a"; }, "Out of range: parts[2].breed"},
      {"age 7", [](json& d) { d["globals"]["age"] = 7; }, "Out of range: globals.age is 7 (0 to 6)"},
      {"pregnancy number", [](json& d) { d["globals"]["pregnancy"] = 1; }, "Wrong type: globals.pregnancy must be a text"},
      {"no globals", [](json& d) { d.erase("globals"); }, "Missing field: globals"},
      {"a part missing", [](json& d) { d["parts"].erase(16); }, "Missing field: the part \"Hair\""},
      {"a part twice", [](json& d) { d["parts"][16]["part"] = "Head"; }, "Out of range: parts[16].part \"Head\" is given twice"},
      {"no such part", [](json& d) { d["parts"][16]["part"] = "Wing"; }, "Out of range: parts[16].part \"Wing\" is no body part"},
      {"no such effect", [](json& d) { d["parts"][1]["pigments"] = json::array({{{"effect", 150}, {"params", json::array({0,0,0,0,0,0,0,0,0,0,0,0})}}}); },
       "Out of range: parts[1].pigments[0].effect 150 is no effect"},
      {"eleven parameters", [](json& d) { d["parts"][1]["pigments"] = json::array({{{"effect", 200}, {"params", json::array({0,0,0,0,0,0,0,0,0,0,0})}}}); },
       "Out of range: parts[1].pigments[0].params must hold 12 numbers"},
      {"33 effects", [](json& d) {
         json effect = {{"effect", 202}, {"params", json::array({1,0,0,0,0,0,0,0,0,0,0,0})}};
         d["parts"][1]["pigments"] = json::array();
         // Each entry has the right form, so only their number, one above the limit of 32, is left
         // to refuse.
         for (int i = 0; i < 33; ++i) d["parts"][1]["pigments"].push_back(effect);
       }, "Out of range: parts[1].pigments holds 33 effects (at most 32)"},
      {"signature of another list", [](json& d) {
         d["parts"][1]["pigments"] = json::array({{{"effect", 200}, {"params", json::array({1,2,3,0,0,0,0,0,0,0,0,0})}}});
         // The third parameter is 4 here but 3 in the list above, and that one difference is
         // enough.
         d["parts"][1]["signature"] = "$200|1|2|4|0|0|0|0|0|0|0|0|0|$";
       }, "Out of range: parts[1].signature does not belong to its pigments"},
  };
  for (const Case& c : cases) {
    // Parsed afresh for each case, so the changes do not add up.
    json document = json::parse(good);
    c.change(document);
    const CreatureReadResult result = CreatureFromJson(document.dump(), catalogue);
    EXPECT_FALSE(result.creature) << c.name;
    // rfind with position 0 gives 0 only if the error starts with the message.
    EXPECT_EQ(result.error.rfind(c.message, 0), 0u) << c.name << ": " << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << c.name;
  }

  // None of these parses as JSON, and all three get the same message; half of a good document must
  // not yield half a creature.
  const std::pair<const char*, std::string> texts[] = {{"empty", ""}, {"cut short", good.substr(0, good.size() / 2)},
                                                       {"not JSON", "ZOrder 1,2,3\r\n"}};
  for (const auto& [name, text] : texts) {
    const CreatureReadResult result = CreatureFromJson(text, catalogue);
    EXPECT_FALSE(result.creature) << name;
    EXPECT_EQ(result.error, "Not a Kavelstrum creature file: the file is damaged (no JSON document)") << name;
  }

  kavtest::TempDir dir;
  EXPECT_EQ(ReadCreatureFile(dir.path() / "none.kavcreature", catalogue).error.rfind("Could not read none.kavcreature", 0), 0u);
  const auto big = dir.path() / "big.kavcreature";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read. The size is one byte above the limit.
  std::ofstream(big) << std::string(kCreatureFileMaxBytes + 1, ' ');
  EXPECT_EQ(ReadCreatureFile(big, catalogue).error, "Not a Kavelstrum creature file: big.kavcreature is too large");
  std::string error;
  EXPECT_FALSE(WriteCreatureFile(dir.path() / "no folder" / "x.kavcreature", Creature{}, catalogue, error));
  EXPECT_EQ(error.rfind("Could not write x.kavcreature: ", 0), 0u) << error;
}

TEST(CreatureFileTest, NestingBeyondAFewDozenIsRefusedWithoutGoingThatDeep) {
  const BodyPartTable catalogue = Catalogue();
  const std::string good = CreatureToJson(Creature{}, catalogue);
  // An unknown field placed before everything else, nested `depth` lists deep.
  auto nested = [&](size_t depth, const std::string& inside) {
    // Writes its own opening brace and leaves out the one good starts with, so good must begin
    // with "{". With depth 2 and "1" inside, the result starts {"later": [[1]], and goes on with
    // the normal fields.
    return "{\"later\": " + std::string(depth, '[') + inside + std::string(depth, ']') + "," + good.substr(1);
  };
  struct Case {
    const char* name;
    std::string text;
    bool read;
  };
  // The document itself counts as one level: 31 lists make 32 and pass, 32 lists make 33 and do
  // not. The objects case is not valid JSON either, yet the nesting message is expected, so depth
  // has to be noticed before the syntax error. In the last case the escaped quote must not end the
  // text, or the brace after it would be counted.
  const Case cases[] = {
      {"20 lists deep", nested(20, "1"), true},
      {"31 lists deep (32 with the document)", nested(31, ""), true},
      {"32 lists deep", nested(32, ""), false},
      {"50,000 lists deep", nested(50000, ""), false},
      {"objects too", "{\"a\":" + std::string(40, '{') + std::string(40, '}') + "}", false},
      {"brackets in a text do not nest", nested(1, "\"" + std::string(50000, '[') + "\\\"{\""), true},
  };
  for (const Case& c : cases) {
    const CreatureReadResult result = CreatureFromJson(c.text, catalogue);
    EXPECT_EQ(result.creature.has_value(), c.read) << c.name << ": " << result.error;
    if (!c.read) {
      EXPECT_EQ(result.error, "Not a Kavelstrum creature file: the file is damaged (nested more than 32 deep)") << c.name;
    }
  }
}

TEST(CreatureFileTest, MessagesQuoteTheFilesTextsEscapedAndShort) {
  const BodyPartTable catalogue = Catalogue();
  const std::string good = CreatureToJson(Creature{}, catalogue);
  // Here message is the whole expected error, not just its start, because the cut and the escapes
  // are what is checked.
  struct Case {
    const char* name;
    std::function<void(json&)> change;
    std::string message;
  };
  // The cases capture this by reference, so it has to be declared before them and outlive them.
  const std::string longName(3000000, 'W');
  // Quoted texts are cut after 40 characters, not bytes: "é" takes two bytes but counts once, so
  // 39 W follow it. The ellipsis stands outside the closing quote. The text with U+0000 gives its
  // length of 5 because a plain literal would stop at the zero and leave "Wi".
  const Case cases[] = {
      {"a line break", [](json& d) { d["parts"][16]["part"] = "Left\nwing"; },
       "Out of range: parts[16].part \"Left\\nwing\" is no body part"},
      {"U+0000", [](json& d) { d["parts"][16]["part"] = std::string("Wi\0ng", 5); },
       "Out of range: parts[16].part \"Wi\\u0000ng\" is no body part"},
      {"three million characters", [&](json& d) { d["parts"][16]["part"] = longName; },
       "Out of range: parts[16].part \"" + std::string(40, 'W') + "\"\u2026 is no body part"},
      {"a breed of many lines", [](json& d) { d["parts"][2]["breed"] = "A\r\nB"; },
       "Out of range: parts[2].breed is \"A\\r\\nB\" (one letter A to Z)"},
      {"a long version", [&](json& d) { d["version"] = "é" + longName; },
       "Unknown creature file version \"é" + std::string(39, 'W') + "\"\u2026 (this program reads version 1)"},
      {"a version list", [](json& d) {
         // The same cut applies to a value that is not a text: "[1,2,3,4,5,6,7,8,9," has 19
         // characters and "10," to "16," add 21, which makes 40.
         d["version"] = json::array();
         for (int i = 1; i <= 25; ++i) d["version"].push_back(i);
       },
       "Unknown creature file version [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,\u2026 (this program reads version 1)"},
  };
  for (const Case& c : cases) {
    json document = json::parse(good);
    c.change(document);
    const CreatureReadResult result = CreatureFromJson(document.dump(), catalogue);
    EXPECT_FALSE(result.creature) << c.name;
    EXPECT_EQ(result.error, c.message) << c.name;
  }
}

}  // namespace
}  // namespace kav
