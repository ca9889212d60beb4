/*
 * Carries the preset list in the shared state to and from its tool file, one record per preset.
 * Both directions walk the fields in array order, so a change to the size or order of
 * PigmentPreset changes the file's format.
 */
#include "datafiles/pigment_presets_file.h"

#include "core/record_file.h"
#include "datafiles/tool_file.h"

namespace kav {

bool LoadPigmentPresets(Context& context) {
  std::vector<PigmentPreset>& presets = context.state.PresetList;
  presets.clear();
  ErrorCode error = ErrorCode::FileNotFound;
  std::optional<RecordReader> reader = RecordReader::Open(ToolFilePath(context, kPigmentPresetsFileName), error);
  if (reader) {
    while (!reader->AtEnd()) {
      std::string field;
      if (!reader->ReadTextField(field)) break;
      PigmentPreset& preset = presets.emplace_back();
      preset[0] = field;
      for (size_t i = 1; i < preset.size(); ++i) {
        // This break leaves only the field loop; the Failed test after it ends the record loop.
        if (!reader->ReadTextField(field)) break;
        preset[i] = field;
      }
      if (reader->Failed()) break;
    }
    // The loop ends alike at the end of the file and on a failure, so the reader is asked which it
    // was.
    if (!reader->Failed()) return true;
    error = reader->Error();
  }
  context.log.dLog(1, ErrorMessage("LoadPigmentPresets", error, false));
  return false;
}

bool SavePigmentPresets(Context& context) {
  RecordWriter writer;
  for (const PigmentPreset& preset : context.state.PresetList) {
    for (const std::string& field : preset) writer.Text(field);
    writer.EndRecord();
  }
  return WriteToolFile(context, "SavePigmentPresets", kPigmentPresetsFileName, writer.Bytes());
}

}  // namespace kav
