/*
 * Joins names to the program folder and turns failures on the tool's own files into log lines, for
 * a required file also raising the fatal flag.
 */
#include "datafiles/tool_file.h"

#include <system_error>

#include "core/atomic_file.h"
#include "core/path_text.h"

namespace kav {

std::filesystem::path ToolFilePath(const Context& context, std::string_view name) {
  return context.programFolder / PathFromUtf8(name);
}

void ReportRequiredFileFailure(Context& context, std::string_view routine, ErrorCode code,
                               std::string_view fileText) {
  if (!context.logWindow.PopupOnErrors()) context.services.Beep();
  std::string name(routine);
  context.log.dLog(1, ErrorMessage(routine, code, false));
  context.log.dLog(1, name + ": The file " + std::string(fileText) + " is not found or is broken");
  context.log.dLog(1, name + ": Fatal error. Cannot continue");
  context.logWindow.ShowLogWindow();
  // Setting the flag stops nothing here: control returns, so the caller must still give its own
  // failure.
  context.state.FatalError = true;
}

bool WriteToolFile(Context& context, std::string_view routine, std::string_view name, const std::string& bytes) {
  std::error_code error;
  if (WriteFileAtomically(ToolFilePath(context, name), bytes, error)) return true;
  // Unlike a failed required read, this leaves FatalError alone, so the program can go on.
  context.log.dLog(1, ErrorMessage(routine, ErrorFromSystem(error), false));
  return false;
}

}  // namespace kav
