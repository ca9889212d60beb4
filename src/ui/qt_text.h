// Texts between the rules, which hold UTF-8 std::string, and the windows, which show QString.
#pragma once

#include <QString>

#include <string>

namespace kav {

// UTF-8 text of the rules as a window shows it.
inline QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace kav
