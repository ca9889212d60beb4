// What the loaders and writers of the tool's own files have in common: where a file lives, how a
// required file's failure is reported, and how a file is written whole or not at all.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/context.h"
#include "core/errors.h"

namespace kav {

// `name` in the program folder.
std::filesystem::path ToolFilePath(const Context& context, std::string_view name);

// A required file could not be read: one beep when "Popup on errors" is off (with it on, every
// error message pops the log window up by itself), the three level-1 messages
// "<routine>: Error N:description", "<routine>: The file <fileText> is not found or is broken",
// "<routine>: Fatal error. Cannot continue"; then the log window is shown and FatalError set.
void ReportRequiredFileFailure(Context& context, std::string_view routine, ErrorCode code,
                               std::string_view fileText);

// Writes `bytes` as the file `name` of the program folder, replacing it whole; on failure logs
// "<routine>: Error N:description" at level 1, leaves the old file as it was and returns false.
bool WriteToolFile(Context& context, std::string_view routine, std::string_view name, const std::string& bytes);

}  // namespace kav
