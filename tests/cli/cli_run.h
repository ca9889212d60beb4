// Running the built console program from a test: its exit status and what it wrote to standard
// output and standard error, caught in files of a temporary folder.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace kavtest {

using CliRun = ProgramRun;

struct CliRunOptions {
  // Where standard output goes ("/dev/full"); a file of the folder, read back, when empty.
  std::string stdoutTo;
  // Run as the user "nobody" when the tests run as root, so that the rights of files hold.
  bool unprivileged = false;
  // The folder the program runs in; the test's own when empty.
  std::string workingFolder;
};

inline CliRun RunCliIn(const TempDir& dir, const std::vector<std::string>& args, const CliRunOptions& options = {}) {
  std::string command = ShellQuoted(KAVELSTRUM_CLI);
  if (options.unprivileged && ::geteuid() == 0) {
    command = "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
  }
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  if (!options.workingFolder.empty()) command = "cd " + ShellQuoted(options.workingFolder) + " && " + command;
  const auto out = dir.path() / "stdout.txt";
  const auto err = dir.path() / "stderr.txt";
  std::filesystem::remove(out);
  command += " >" + ShellQuoted(options.stdoutTo.empty() ? out.string() : options.stdoutTo) + " 2>" +
             ShellQuoted(err.string());
  const int raw = std::system(command.c_str());
  CliRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadWholeFile(out);
  run.err = ReadWholeFile(err);
  return run;
}

}  // namespace kavtest
