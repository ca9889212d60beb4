/*
 * Builds attachment text as rows of numbers and derives the other fixtures from it. The typical
 * text comes from a fixed formula, so equal arguments give equal text; the sound variant edits its
 * first line, and the folder filler writes one such text per letter, digit, age and part.
 */
#include "support/att_fixtures.h"

#include <algorithm>

namespace kavtest {

std::string AttachmentText(const std::vector<std::vector<int>>& lines) {
  std::string text;
  for (const std::vector<int>& line : lines) {
    for (size_t i = 0; i < line.size(); ++i) {
      if (i != 0) text += ' ';
      text += std::to_string(line[i]);
    }
    text += "\r\n";
  }
  return text;
}

std::string TypicalAttachmentText(int32_t part, int32_t seed) {
  const int points = part == 0 ? 5 : part == 1 ? 6 : 2;
  std::vector<std::vector<int>> lines;
  for (int frame = 0; frame < 16; ++frame) {
    std::vector<int> line;
    for (int point = 0; point < points; ++point) {
      line.push_back((seed * 7 + frame * 3 + point * 11) % 60);
      // With seed 0, frame 1 and point 1 the pair is 14, 25. For seeds from 0 up, x stays in 0..59
      // and y in -5..64, so some y values are negative.
      line.push_back((seed * 5 + frame * 13 + point * 17) % 70 - 5);
    }
    lines.push_back(std::move(line));
  }
  return AttachmentText(lines);
}

std::string SoundAttachmentText(int32_t part, const std::vector<int>& first) {
  const std::string typical = TypicalAttachmentText(part, 0);
  const size_t firstEnd = typical.find("\r\n");
  std::vector<std::string> numbers;
  for (size_t at = 0; at < firstEnd;) {
    // After the line's last number the next space lies in the second line, so the minimum stops at
    // the line end and the loop finishes.
    const size_t space = std::min(typical.find(' ', at), firstEnd);
    numbers.push_back(typical.substr(at, space - at));
    at = space + 1;
  }
  // Values beyond the numbers the part's line holds are ignored, which keeps the line's length
  // right.
  for (size_t i = 0; i < first.size() && i < numbers.size(); ++i) numbers[i] = std::to_string(first[i]);
  std::string line;
  for (const std::string& number : numbers) line += (line.empty() ? "" : " ") + number;
  return line + typical.substr(firstEnd);
}

std::string NoiseBytes(size_t count, uint32_t seed) {
  std::string bytes(count, '\0');
  uint32_t state = seed * 2654435761u + 1;
  for (char& byte : bytes) {
    state = state * 1664525u + 1013904223u;  // a plain linear congruential generator
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

std::vector<AttachmentForm> DamagedHeadAttachments() {
  return {{"letters", "The quick brown fox\r\njumps over the lazy dog\r\n"},
          {"1 2 3", "1 2 3"},
          {"empty", ""},
          {"400 bytes of noise", NoiseBytes(400, 7)}};
}

std::vector<std::string> WriteFullBodyData(GameFolderBuilder& game) {
  std::vector<std::string> tags;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    for (int digit = 0; digit < 8; ++digit) {
      tags.push_back(std::string(1, letter) + std::to_string(digit));
      for (int age = 0; age < 7; ++age) {
        for (int part = 0; part < 17; ++part) {
          const std::string name = std::string(1, static_cast<char>('A' + part)) + std::to_string(digit) +
                                   std::to_string(age) + letter + ".att";
          // The seed differs for each letter, digit and age: B, 2, 3 gives 56 + 14 + 3 = 73.
          game.AddAttachment(name, TypicalAttachmentText(part, (letter - 'A') * 56 + digit * 7 + age));
        }
      }
    }
  }
  return tags;
}

}  // namespace kavtest
