/*
 * Searches the messages a test log has recorded, in the order they arrived, comparing whole texts
 * except where a prefix is asked for.
 */
#include "support/fakes.h"

namespace kavtest {

bool RecordingLog::Contains(const std::string& text) const {
  for (const LogLine& line : lines)
    if (line.text == text) return true;
  return false;
}

bool RecordingLog::Contains(int level, const std::string& text) const {
  for (const LogLine& line : lines)
    if (line.level == level && line.text == text) return true;
  return false;
}

int RecordingLog::CountStartingWith(const std::string& prefix) const {
  int n = 0;
  for (const LogLine& line : lines)
    if (line.text.rfind(prefix, 0) == 0) ++n;
  return n;
}

std::vector<std::string> RecordingLog::Texts() const {
  std::vector<std::string> texts;
  for (const LogLine& line : lines) texts.push_back(line.text);
  return texts;
}

}  // namespace kavtest
