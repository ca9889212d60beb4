// The console program kavelstrum-cli: the program's sprite reading and drawing without a
// window. Its command "decode" draws one image of a sprite file, coloured by a list of pigment
// effects, on a black canvas of the image's size and writes it as a BMP or PNG file.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_lookup.h"
#include "core/part_settings.h"
#include "core/services.h"
#include "core/version.h"
#include "output/canvas.h"
#include "render/c16_reader.h"
#include "render/sprite_decoder.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr char kMainHelp[] =
    "Usage: kavelstrum-cli COMMAND [options]\n"
    "\n"
    "Works with the sprite files of Creatures 3 without opening a window.\n"
    "\n"
    "Commands:\n"
    "  decode    draw one image of a sprite file into a BMP or PNG file\n"
    "\n"
    "Options:\n"
    "  -h, --help       show this help; 'kavelstrum-cli COMMAND --help' shows a command's options\n"
    "  -v, --version    show the program's version\n";

constexpr char kDecodeHelp[] =
    "Usage: kavelstrum-cli decode SPRITE --image N [--pigment CODE:P1,...,P12]... [--format 565|555]\n"
    "                             --out FILE\n"
    "\n"
    "Draws image N of the sprite file SPRITE (the game's C16 format; the name is found without\n"
    "regard to case) on a black canvas of the image's size and writes the canvas to FILE.\n"
    "\n"
    "Options:\n"
    "  --image N          the image's number in the file, counted from 0 (required)\n"
    "  --pigment CODE:P1,...,P12\n"
    "                     a pigment effect run over every pixel; give the option once per effect,\n"
    "                     in the order the effects apply (at most 32). CODE is the effect's code or\n"
    "                     name: 200 Tint, 100 Rotation, 101 Swap, 201 Range, 202 Invert, 203 Mask,\n"
    "                     204 Mask (Exclude). P1 to P12 are whole numbers separated by commas;\n"
    "                     parameters left out at the end are 0. Example: --pigment Tint:228,128,128\n"
    "  --format 565|555   read the pixels as 5-6-5 or 5-5-5, whatever the file's format flag says\n"
    "  --out FILE         the picture to write: a Windows bitmap when FILE ends in .bmp, a PNG when\n"
    "                     it ends in .png (required)\n"
    "  --verbose          also show the detailed log messages\n"
    "  -h, --help         show this help\n"
    "\n"
    "Options take their value as the next argument or after '=' (--image=3).\n"
    "The log messages of reading and drawing go to standard error.\n"
    "\n"
    "Exit status: 0 done; 1 the sprite file is missing or damaged (what could be drawn is still\n"
    "written), the image does not exist, or FILE could not be written; 2 the command line is wrong.\n";

// The log of reading and drawing, on standard error: errors, stages and file loads always,
// the debug levels when asked. Counts the errors.
class StderrLog : public kav::LogSink {
 public:
  explicit StderrLog(int32_t maxLevel) : maxLevel_(maxLevel) {}
  void dLog(int32_t level, const std::string& message) override {
    if (level == 1) ++errors;
    if (level <= maxLevel_) std::fprintf(stderr, "%s\n", message.c_str());
  }
  int errors = 0;

 private:
  int32_t maxLevel_;
};

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "kavelstrum-cli: %s\n", message.c_str());
  return status;
}

int UsageError(const std::string& message) {
  return Fail(kExitUsage, "decode: " + message + " (see kavelstrum-cli decode --help)");
}

std::optional<int32_t> ParseInt32(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<int32_t> EffectCode(std::string_view text) {
  std::optional<int32_t> code = ParseInt32(text);
  for (const kav::EffectInfo& effect : kav::EffectTable) {
    if (code ? *code == effect.Code : SameLetters(text, effect.Name)) return effect.Code;
  }
  return std::nullopt;
}

// "CODE:P1,...,Pn" with 1 <= n <= 12; an empty result and the reason in `why` when malformed.
std::optional<kav::PigmentSlot> ParsePigment(std::string_view text, std::string& why) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    why = "expected CODE:P1,...,P12";
    return std::nullopt;
  }
  kav::PigmentSlot slot;
  const std::optional<int32_t> code = EffectCode(text.substr(0, colon));
  if (!code) {
    why = "unknown effect \"" + std::string(text.substr(0, colon)) + "\"";
    return std::nullopt;
  }
  slot.Effect = *code;
  std::string_view params = text.substr(colon + 1);
  for (int i = 0;; ++i) {
    const size_t comma = params.find(',');
    const std::string_view param = params.substr(0, comma);
    if (i == kav::kPigmentParams) {
      why = "more than 12 parameters";
      return std::nullopt;
    }
    const std::optional<int32_t> value = ParseInt32(param);
    if (!value) {
      why = "parameter " + std::to_string(i + 1) + " \"" + std::string(param) + "\" is not a whole number";
      return std::nullopt;
    }
    slot.Param[static_cast<size_t>(i)] = *value;
    if (comma == std::string_view::npos) break;
    params.remove_prefix(comma + 1);
  }
  return slot;
}

std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

struct DecodeRequest {
  std::string sprite;
  std::optional<int32_t> image;
  std::vector<kav::PigmentSlot> pigments;
  std::optional<bool> format565;
  std::string out;
  bool verbose = false;
};

int Decode(const std::vector<std::string>& args) {
  DecodeRequest request;
  bool spriteGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kDecodeHelp, stdout);
      return kExitDone;
    }
    if (arg == "--verbose") {
      request.verbose = true;
      continue;
    }
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      // An option with a value, as "--name value" or "--name=value".
      const size_t equals = arg.find('=');
      const std::string name = arg.substr(0, equals);
      if (name != "--image" && name != "--pigment" && name != "--format" && name != "--out") {
        return UsageError("unknown option " + name);
      }
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return UsageError(name + " needs a value");
      }
      if (name == "--image") {
        request.image = ParseInt32(value);
        if (!request.image) return UsageError("--image needs a whole number, not \"" + value + "\"");
      } else if (name == "--pigment") {
        std::string why;
        std::optional<kav::PigmentSlot> slot = ParsePigment(value, why);
        if (!slot) return UsageError("bad pigment \"" + value + "\": " + why);
        if (request.pigments.size() == static_cast<size_t>(kav::kPigmentSlots)) {
          return UsageError("more than " + std::to_string(kav::kPigmentSlots) + " pigments");
        }
        request.pigments.push_back(*slot);
      } else if (name == "--format") {
        if (value != "565" && value != "555") return UsageError("--format is 565 or 555, not \"" + value + "\"");
        request.format565 = value == "565";
      } else {
        request.out = value;
      }
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') return UsageError("unknown option " + arg);
    if (spriteGiven) return UsageError("more than one sprite file: \"" + arg + "\"");
    request.sprite = arg;
    spriteGiven = true;
  }
  if (!spriteGiven || request.sprite.empty()) return UsageError("no sprite file given");
  if (!request.image) return UsageError("--image is required");
  if (request.out.empty()) return UsageError("--out is required");
  const std::string extension = LowerExtension(request.out);
  const char* format = extension == ".bmp" ? "BMP" : extension == ".png" ? "PNG" : nullptr;
  if (format == nullptr) return UsageError("--out must name a .bmp or .png file");

  std::error_code error;
  const std::optional<std::filesystem::path> found = kav::ResolvePath(request.sprite);
  if (!found || !std::filesystem::is_regular_file(*found, error)) {
    return Fail(kExitFailed, "decode: sprite file not found: " + request.sprite);
  }

  StderrLog log(request.verbose ? 4 : 2);
  kav::SpriteHeader header;
  kav::SpriteIndex index;
  kav::ReadImage(request.sprite, header, index, log);
  const int32_t image = *request.image;
  if (image < 0 || static_cast<size_t>(image) >= index.size()) {
    return Fail(kExitFailed, "decode: image " + std::to_string(image) + " out of range: " + request.sprite +
                                 " holds " + std::to_string(index.size()) + " images");
  }
  const kav::SpriteIndexEntry& entry = index[static_cast<size_t>(image)];
  if (entry.Width <= 0 || entry.Height <= 0) {
    return Fail(kExitFailed, "decode: image " + std::to_string(image) + " has no pixels (" +
                                 std::to_string(entry.Width) + "x" + std::to_string(entry.Height) + ")");
  }
  if (request.format565) header.Flags = (header.Flags & ~1u) | (*request.format565 ? 1u : 0u);

  kav::PartSettings settings;
  std::copy(request.pigments.begin(), request.pigments.end(), settings.Pigments.begin());
  kav::Canvas canvas;
  if (!canvas.SetSize(entry.Width, entry.Height)) {
    return Fail(kExitFailed, "decode: no memory for a canvas of " + std::to_string(entry.Width) + "x" +
                                 std::to_string(entry.Height));
  }
  canvas.Erase();
  kav::ShowImageFromDisk(request.sprite, header, entry, canvas, 0, 0, settings, log);
  if (!canvas.SaveImage(request.out, format)) return Fail(kExitFailed, "decode: cannot write " + request.out);
  return log.errors > 0 ? kExitFailed : kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  if (args.empty()) {
    std::fputs(kMainHelp, stderr);
    return kExitUsage;
  }
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "-h" || command == "--help") {
    std::fputs(kMainHelp, stdout);
    return kExitDone;
  }
  if (command == "-v" || command == "--version") {
    std::printf("kavelstrum-cli %s\n", kav::VersionText().c_str());
    return kExitDone;
  }
  if (command == "decode") return Decode(args);
  return Fail(kExitUsage, "unknown command \"" + command + "\" (see kavelstrum-cli --help)");
}
