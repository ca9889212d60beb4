/*
 * Converts check-box values between stored text and bool, giving the caller's default for text it
 * cannot interpret.
 */
#include "core/settings_store.h"

#include <algorithm>
#include <cctype>

#include "core/numbers.h"

namespace kav {

bool SettingToBool(const std::string& text, bool defaultValue) {
  std::string lower;
  for (char c : text) {
    // The cast keeps tolower defined for bytes above 127.
    if (c != ' ') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (lower == "true") return true;
  if (lower == "false") return false;
  if (lower.empty()) return defaultValue;
  // Without a digit there is no number to test, so "yes" gives the default.
  bool numeric = std::any_of(lower.begin(), lower.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!numeric) return defaultValue;
  return LeadingNumber(lower) != 0.0;
}

std::string BoolSetting01(bool value) { return value ? "1" : "0"; }
std::string BoolSettingTrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace kav
