/*
 * Fills the pose list in the shared state from a required file, turning each number into display
 * text on the way.
 */
#include "datafiles/positions_file.h"

#include "core/record_file.h"
#include "datafiles/tool_file.h"

namespace kav {

std::string PoseNumText(int32_t number) {
  // to_string brings its own minus sign, so only 0 and above get the blank: 0 becomes " 0".
  return (number >= 0 ? " " : "") + std::to_string(number);
}

bool LoadPositions(Context& context) {
  constexpr const char* kRoutine = "LoadPositions";
  context.state.PoseList.clear();
  context.state.BreedList.clear();

  ErrorCode error = ErrorCode::FileNotFound;
  std::optional<RecordReader> reader = RecordReader::Open(ToolFilePath(context, kPositionsFileName), error);
  if (reader) {
    while (!reader->AtEnd()) {
      std::string name;
      int32_t number = 0;
      // Both fields are read before anything is added, so a record cut short adds no pose.
      if (!reader->ReadTextField(name) || !reader->ReadInt32Field(number)) break;
      context.state.PoseList.push_back({name, PoseNumText(number)});
    }
    if (!reader->Failed()) return true;
    error = reader->Error();
  }
  ReportRequiredFileFailure(context, kRoutine, error, kPositionsFileName);
  return false;
}

}  // namespace kav
