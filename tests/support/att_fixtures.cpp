#include "support/att_fixtures.h"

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
      line.push_back((seed * 5 + frame * 13 + point * 17) % 70 - 5);
    }
    lines.push_back(std::move(line));
  }
  return AttachmentText(lines);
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
          game.AddAttachment(name, TypicalAttachmentText(part, (letter - 'A') * 56 + digit * 7 + age));
        }
      }
    }
  }
  return tags;
}

}  // namespace kavtest
