/*
 * Moves the drawing order between its text file and ZOrderTable in the shared state. Loading
 * stores each record as it is read, without a copy to roll back to; saving builds the whole text
 * first and leaves the replacing of the file to WriteToolFile.
 */
#include "datafiles/zorder_file.h"

#include "core/record_file.h"
#include "datafiles/tool_file.h"

namespace kav {

bool LoadZOrder(Context& context) {
  constexpr const char* kRoutine = "LoadZOrder";
  ErrorCode error = ErrorCode::FileNotFound;
  std::optional<RecordReader> reader = RecordReader::Open(ToolFilePath(context, kZOrderFileName), error);
  if (reader) {
    bool rangeError = false;
    while (!reader->AtEnd()) {
      int32_t view = 0, slot = 0, part = 0;
      // Stops at the first field that fails, so a record cut short never reaches the table.
      if (!reader->ReadInt32Field(view) || !reader->ReadInt32Field(slot) || !reader->ReadInt32Field(part)) break;
      // Both indexes are checked before the table is touched: view 65 or slot 33 ends the load.
      if (view < 0 || view >= kZOrderViews || slot < 0 || slot >= kZOrderSlots) {
        rangeError = true;
        break;
      }
      context.state.ZOrderTable[view][slot] = part;
    }
    // A well-formed number out of range is no failure to the reader, hence the separate flag.
    if (!reader->Failed() && !rangeError) return true;
    error = rangeError ? ErrorCode::SubscriptOutOfRange : reader->Error();
  }
  // The message names the file in lower case, as it always has.
  ReportRequiredFileFailure(context, kRoutine, error, "zorder.txt");
  return false;
}

std::string ZOrderFileText(const ZOrderTableType& table) {
  RecordWriter writer;
  for (int view = 0; view < kZOrderViews; ++view) {
    for (int slot = 0; slot < kZOrderSlots; ++slot) {
      writer.Number(view);
      writer.Number(slot);
      writer.Number(table[view][slot]);
      writer.EndRecord();
    }
  }
  return writer.Bytes();
}

bool SaveZOrder(Context& context) {
  return WriteToolFile(context, "SaveZOrder", kZOrderFileName, ZOrderFileText(context.state.ZOrderTable));
}

}  // namespace kav
