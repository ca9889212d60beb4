// Everything a file loader or writer needs, on the real disk: a fresh state, a recording log,
// fake services and log window, and a temporary program folder. The state's catalogue and
// species tables are filled as at start-up.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/catalogue.h"
#include "core/context.h"
#include "core/errors.h"
#include "support/fake_log_window.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace kav {

// Readable failure messages for the list entries.
inline void PrintTo(const BreedListEntry& e, std::ostream* os) {
  *os << "{\"" << e.Text << "\", \"" << e.Gender << "\", \"" << e.Species << "\", \"" << e.Tag << "\"}";
}
inline void PrintTo(const PoseListEntry& e, std::ostream* os) { *os << "{\"" << e.Name << "\", \"" << e.Num << "\"}"; }

}  // namespace kav

namespace kavtest {

struct ContextFixture {
  ContextFixture() {
    kav::InitCatalogue(state.BodyParts, state.SpeciesNames, state.IsMale, state.ZOrderTable);
  }

  // Writes a file into the program folder.
  std::filesystem::path WriteProgramFile(const std::string& name, const std::string& content) {
    return folder.WriteFile(name, content);
  }
  std::string ReadProgramFile(const std::string& name) const { return ReadWholeFile(folder.path() / name); }

  // The three level-1 messages of a required file that could not be read.
  static std::vector<LogLine> RequiredFileFailure(const std::string& routine, kav::ErrorCode code,
                                                  const std::string& fileText) {
    return {{1, kav::ErrorMessage(routine, code, false)},
            {1, routine + ": The file " + fileText + " is not found or is broken"},
            {1, routine + ": Fatal error. Cannot continue"}};
  }

  TempDir folder;
  kav::AppState state;
  RecordingLog log;
  FakeServices services;
  FakeLogWindow logWindow;
  kav::Context context{state, log, services, logWindow, folder.path()};
};

}  // namespace kavtest
