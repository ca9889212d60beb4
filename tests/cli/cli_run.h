// Running the built console program from a test: its exit status and what it wrote to standard
// output and standard error, caught in files of a temporary folder.
#pragma once

#include <string>
#include <vector>

#include "support/program_run.h"

namespace kavtest {

using CliRun = ProgramRun;
using CliRunOptions = RunOptions;

inline CliRun RunCliIn(const TempDir& dir, const std::vector<std::string>& args, const CliRunOptions& options = {}) {
  return RunProgramWith(dir, KAVELSTRUM_CLI, args, options);
}

}  // namespace kavtest
