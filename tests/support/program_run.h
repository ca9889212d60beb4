// Running a built or installed program from a test: its exit status and what it wrote to standard
// output and standard error, caught in files of a temporary folder.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kavtest {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs `program` with `args`; `environment` ("NAME=value" to set, "-u NAME" to remove) changes the
// program's environment only.
inline ProgramRun RunProgramIn(const TempDir& dir, const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& environment = {}) {
  std::string command = "env";
  for (const std::string& change : environment) {
    command += change.rfind("-u ", 0) == 0 ? " -u " + ShellQuoted(change.substr(3)) : " " + ShellQuoted(change);
  }
  command += " " + ShellQuoted(program);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  const auto out = dir.path() / "stdout.txt";
  const auto err = dir.path() / "stderr.txt";
  command += " >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
  const int raw = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadWholeFile(out);
  run.err = ReadWholeFile(err);
  return run;
}

}  // namespace kavtest
