// Running the built console program from a test: its exit status and what it wrote to standard
// output and standard error, caught in files of a temporary folder.
#pragma once

#include <string>
#include <vector>

#include "support/program_run.h"

namespace kavtest {

using CliRun = ProgramRun;

inline CliRun RunCliIn(const TempDir& dir, const std::vector<std::string>& args) {
  return RunProgramIn(dir, KAVELSTRUM_CLI, args);
}

}  // namespace kavtest
