#include "datafiles/creature_file.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "core/atomic_file.h"
#include "core/file_read.h"
#include "core/path_text.h"

namespace kav {

namespace {

// Written in the order the fields are documented; read in any order.
using json = nlohmann::ordered_json;

// The digit of a sprite file's name: 0..7 for the four species of either sex, and the 8 that a
// genome of the fifth genus gives a female.
constexpr int32_t kLastDigit = 9;

// The document nests six deep (the document, its parts, a part, its pigments, an effect, its
// parameters); a file nested deeper than this is refused before it is parsed, so that no file can
// make the reader go as deep as it is nested.
constexpr int kMaxNesting = 32;
// A text of the file quoted in a message is cut after this many characters.
constexpr size_t kQuotedCharacters = 40;

// Whether lists and objects nest deeper than `limit` anywhere in the text. Brackets inside
// strings do not count; the count only needs to be right for text the parser would accept as far
// as it gets.
bool NestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// The first `count` characters of a UTF-8 text (the bytes of a character stay together).
size_t CharactersEnd(const std::string& text, size_t count) {
  size_t end = 0;
  for (size_t characters = 0; end < text.size() && characters < count; ++characters) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return end;
}

// A text of the file as a message quotes it: in double quotes, escaped as JSON escapes it (a line
// break as \n, U+0000 as \u0000, bytes that are no UTF-8 replaced), and cut after a few dozen
// characters, so that the message stays one short line.
std::string QuotedShort(const std::string& text) {
  const size_t end = CharactersEnd(text, kQuotedCharacters);
  const std::string quoted = json(text.substr(0, end)).dump(-1, ' ', false, json::error_handler_t::replace);
  return end < text.size() ? quoted + "\u2026" : quoted;
}

// A value of the file as a message shows it: a text quoted, anything else as JSON writes it, cut
// like a text.
std::string Shown(const json& value) {
  if (value.is_string()) return QuotedShort(value.get<std::string>());
  const std::string dumped = value.dump(-1, ' ', false, json::error_handler_t::replace);
  const size_t end = CharactersEnd(dumped, kQuotedCharacters);
  return end < dumped.size() ? dumped.substr(0, end) + "\u2026" : dumped;
}

json PigmentsToJson(const PigmentList& pigments) {
  json list = json::array();
  for (int i = 0; i < PigmentCount(pigments); ++i) {
    json params = json::array();
    for (int32_t value : pigments[i].Param) params.push_back(value);
    list.push_back({{"effect", pigments[i].Effect}, {"params", std::move(params)}});
  }
  return list;
}

// A failed check of the document: the message names the field ("parts[3].pose").
struct Refusal {
  std::string message;
};

const json& Field(const json& object, const char* name, const std::string& where) {
  const auto it = object.find(name);
  if (it == object.end()) throw Refusal{"Missing field: " + where + name};
  return *it;
}

int32_t IntegerField(const json& object, const char* name, const std::string& where, int64_t low, int64_t high) {
  const json& value = Field(object, name, where);
  if (!value.is_number_integer()) throw Refusal{"Wrong type: " + where + name + " must be a whole number"};
  // Numbers beyond the signed 64-bit range are out of every range here.
  const int64_t number = value.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(
                                                          value.get<uint64_t>(), std::numeric_limits<int64_t>::max()))
                                                    : value.get<int64_t>();
  if (number < low || number > high) {
    throw Refusal{"Out of range: " + where + name + " is " + value.dump() + " (" + std::to_string(low) + " to " +
                  std::to_string(high) + ")"};
  }
  return static_cast<int32_t>(number);
}

constexpr int64_t kInt32Low = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32High = std::numeric_limits<int32_t>::max();

bool BoolField(const json& object, const char* name, const std::string& where) {
  const json& value = Field(object, name, where);
  if (!value.is_boolean()) throw Refusal{"Wrong type: " + where + name + " must be true or false"};
  return value.get<bool>();
}

std::string TextField(const json& object, const char* name, const std::string& where) {
  const json& value = Field(object, name, where);
  if (!value.is_string()) throw Refusal{"Wrong type: " + where + name + " must be a text"};
  return value.get<std::string>();
}

const json& ObjectField(const json& object, const char* name, const std::string& where) {
  const json& value = Field(object, name, where);
  if (!value.is_object()) throw Refusal{"Wrong type: " + where + name + " must be an object"};
  return value;
}

const json& ArrayField(const json& object, const char* name, const std::string& where) {
  const json& value = Field(object, name, where);
  if (!value.is_array()) throw Refusal{"Wrong type: " + where + name + " must be a list"};
  return value;
}

PigmentList PigmentsFromJson(const json& list, const std::string& where) {
  if (list.size() > static_cast<size_t>(kPigmentSlots)) {
    throw Refusal{"Out of range: " + where + "pigments holds " + std::to_string(list.size()) + " effects (at most " +
                  std::to_string(kPigmentSlots) + ")"};
  }
  PigmentList pigments{};
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = where + "pigments[" + std::to_string(i) + "].";
    if (!list[i].is_object()) throw Refusal{"Wrong type: " + where + "pigments[" + std::to_string(i) + "] must be an object"};
    const int32_t effect = IntegerField(list[i], "effect", at, kInt32Low, kInt32High);
    if (EffectName(effect).empty()) throw Refusal{"Out of range: " + at + "effect " + std::to_string(effect) + " is no effect"};
    pigments[i].Effect = effect;
    const json& params = ArrayField(list[i], "params", at);
    if (params.size() != static_cast<size_t>(kPigmentParams)) {
      throw Refusal{"Out of range: " + at + "params must hold " + std::to_string(kPigmentParams) + " numbers"};
    }
    for (int k = 0; k < kPigmentParams; ++k) {
      const json& value = params[k];
      if (!value.is_number_integer()) throw Refusal{"Wrong type: " + at + "params must be whole numbers"};
      const bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= static_cast<uint64_t>(kInt32High)
                                                   : value.get<int64_t>() >= kInt32Low && value.get<int64_t>() <= kInt32High;
      if (!fits) throw Refusal{"Out of range: " + at + "params[" + std::to_string(k) + "] is " + value.dump()};
      pigments[i].Param[k] = static_cast<int32_t>(value.get<int64_t>());
    }
  }
  return pigments;
}

PartSettings PartFromJson(const json& object, const std::string& where) {
  PartSettings record;
  const std::string breed = TextField(object, "breed", where);
  if (breed.size() != 1 || breed[0] < 'A' || breed[0] > 'Z') {
    throw Refusal{"Out of range: " + where + "breed is " + QuotedShort(breed) + " (one letter A to Z)"};
  }
  record.Breed = breed;
  record.SpeciesGender = IntegerField(object, "speciesGender", where, 0, kLastDigit);
  record.Pose = IntegerField(object, "pose", where, kInt32Low, kInt32High);
  record.Visible = BoolField(object, "visible", where);
  record.XOffset = IntegerField(object, "xOffset", where, kInt32Low, kInt32High);
  record.YOffset = IntegerField(object, "yOffset", where, kInt32Low, kInt32High);
  record.Pigments = PigmentsFromJson(ArrayField(object, "pigments", where), where);
  const std::string signature = TextField(object, "signature", where);
  if (!SignatureMatchesSlots(signature, record.Pigments)) {
    throw Refusal{"Out of range: " + where + "signature does not belong to its pigments"};
  }
  record.Pigments[0].Signature = signature;
  return record;
}

Creature CreatureFromDocument(const json& document, const BodyPartTable& bodyParts) {
  if (!document.is_object()) throw Refusal{"Not a Kavelstrum creature file"};
  const auto format = document.find("format");
  if (format == document.end() || *format != kCreatureFileFormat) throw Refusal{"Not a Kavelstrum creature file"};
  const auto version = document.find("version");
  if (version == document.end() || !version->is_number_integer() || *version != kCreatureFileVersion) {
    throw Refusal{"Unknown creature file version " +
                  (version == document.end() ? std::string("(none)") : Shown(*version)) +
                  " (this program reads version " + std::to_string(kCreatureFileVersion) + ")"};
  }
  Creature creature;
  const json& globals = ObjectField(document, "globals", "");
  creature.Globals.Age = IntegerField(globals, "age", "globals.", 0, 6);
  creature.Globals.Face = IntegerField(globals, "face", "globals.", 0, 5);
  creature.Globals.Hair = IntegerField(globals, "hair", "globals.", 0, 2);
  creature.Globals.EyesClosed = BoolField(globals, "eyesClosed", "globals.");
  creature.Globals.Pregnancy = TextField(globals, "pregnancy", "globals.");
  creature.Globals.GlobalXOffset = TextField(globals, "globalXOffset", "globals.");
  creature.Globals.GlobalYOffset = TextField(globals, "globalYOffset", "globals.");

  const json& parts = ArrayField(document, "parts", "");
  std::array<bool, kCreatureParts> seen{};
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string where = "parts[" + std::to_string(i) + "].";
    if (!parts[i].is_object()) throw Refusal{"Wrong type: parts[" + std::to_string(i) + "] must be an object"};
    const std::string name = TextField(parts[i], "part", where);
    int index = -1;
    for (int k = 0; k < kCreatureParts; ++k) {
      if (bodyParts[k].Name == name) index = k;
    }
    if (index < 0) throw Refusal{"Out of range: " + where + "part " + QuotedShort(name) + " is no body part"};
    if (seen[index]) throw Refusal{"Out of range: " + where + "part " + QuotedShort(name) + " is given twice"};
    seen[index] = true;
    creature.Parts[index] = PartFromJson(parts[i], where);
  }
  for (int k = 0; k < kCreatureParts; ++k) {
    if (!seen[k]) throw Refusal{"Missing field: the part \"" + bodyParts[k].Name + "\""};
  }
  return creature;
}

}  // namespace

std::string CreatureToJson(const Creature& creature, const BodyPartTable& bodyParts) {
  json parts = json::array();
  for (int k = 0; k < kCreatureParts; ++k) {
    const PartSettings& record = creature.Parts[k];
    parts.push_back({{"part", bodyParts[k].Name},
                     {"breed", record.Breed},
                     {"speciesGender", record.SpeciesGender},
                     {"pose", record.Pose},
                     {"visible", record.Visible},
                     {"xOffset", record.XOffset},
                     {"yOffset", record.YOffset},
                     {"pigments", PigmentsToJson(record.Pigments)},
                     {"signature", record.Pigments[0].Signature}});
  }
  const CreatureGlobals& g = creature.Globals;
  json document = {{"format", kCreatureFileFormat},
                   {"version", kCreatureFileVersion},
                   {"globals",
                    {{"age", g.Age},
                     {"face", g.Face},
                     {"hair", g.Hair},
                     {"eyesClosed", g.EyesClosed},
                     {"pregnancy", g.Pregnancy},
                     {"globalXOffset", g.GlobalXOffset},
                     {"globalYOffset", g.GlobalYOffset}}},
                   {"parts", std::move(parts)}};
  // Texts typed by users may hold bytes that are no UTF-8; they are written replaced.
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

CreatureReadResult CreatureFromJson(std::string_view text, const BodyPartTable& bodyParts) {
  CreatureReadResult result;
  if (NestsDeeperThan(text, kMaxNesting)) {
    result.error = "Not a Kavelstrum creature file: the file is damaged (nested more than " +
                   std::to_string(kMaxNesting) + " deep)";
    return result;
  }
  json document = json::parse(text.begin(), text.end(), nullptr, false);
  if (document.is_discarded()) {
    result.error = "Not a Kavelstrum creature file: the file is damaged (no JSON document)";
    return result;
  }
  try {
    result.creature = CreatureFromDocument(document, bodyParts);
  } catch (const Refusal& refusal) {
    result.error = refusal.message;
  } catch (const json::exception& error) {
    result.error = std::string("Not a Kavelstrum creature file: ") + error.what();
  }
  return result;
}

bool WriteCreatureFile(const std::filesystem::path& file, const Creature& creature, const BodyPartTable& bodyParts,
                       std::string& error, std::error_code* reason) {
  std::error_code code;
  if (WriteFileAtomically(file, CreatureToJson(creature, bodyParts), code)) return true;
  if (reason) *reason = code;
  error = "Could not write " + Utf8FromPath(file.filename()) + ": " + code.message();
  return false;
}

CreatureReadResult ReadCreatureFile(const std::filesystem::path& file, const BodyPartTable& bodyParts) {
  CreatureReadResult result;
  std::error_code code;
  const std::optional<std::string> bytes = ReadWholeFile(file, kCreatureFileMaxBytes, code);
  if (!bytes) {
    result.error = code == FileTooLargeError()
                       ? "Not a Kavelstrum creature file: " + Utf8FromPath(file.filename()) + " is too large"
                       : "Could not read " + Utf8FromPath(file.filename()) + ": " + code.message();
    return result;
  }
  return CreatureFromJson(*bytes, bodyParts);
}

}  // namespace kav
