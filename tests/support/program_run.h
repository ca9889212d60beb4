// Running a built or installed program from a test: its exit status and what it wrote to standard
// output and standard error, caught in files of a temporary folder.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kavtest {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// How a program is run; the defaults run it as it is, in the test's own folder.
struct RunOptions {
  // Changes of the program's environment only: "NAME=value" to set, "-u NAME" to remove.
  std::vector<std::string> environment;
  // Where standard output goes ("/dev/full"); a file of the folder, read back, when empty.
  std::string stdoutTo;
  // Run as the user "nobody" when the tests run as root, so that the rights of files hold.
  bool unprivileged = false;
  // The folder the program runs in; the test's own when empty.
  std::string workingFolder;
  // Ended after this many seconds (status 124) when above 0, so that a run that waits for ever
  // fails its test instead of holding it.
  int timeoutSeconds = 0;
  // The most address space the program may take, in MiB (the shell's "ulimit -v"), when above 0:
  // an allocation beyond it fails as it does on a machine without the memory.
  int addressSpaceMiB = 0;
};

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline ProgramRun RunProgramWith(const TempDir& dir, const std::string& program, const std::vector<std::string>& args,
                                 const RunOptions& options) {
  std::string command = "env";
  for (const std::string& change : options.environment) {
    command += change.rfind("-u ", 0) == 0 ? " -u " + ShellQuoted(change.substr(3)) : " " + ShellQuoted(change);
  }
  std::string runs = program;
  const bool asNobody = options.unprivileged && ::geteuid() == 0;
  if (asNobody) {
    // The build may lie in a folder only its owner may enter (a checkout in a private temporary
    // folder): "nobody" runs a copy of the program and of the tool files beside it.
    namespace fs = std::filesystem;
    const fs::path from = fs::path(program).parent_path();
    const fs::path bin = dir.path() / "bin-for-nobody";
    fs::create_directories(bin);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
      if (entry.path() == fs::path(program) || (entry.is_regular_file() && entry.path().extension() == ".txt")) {
        fs::copy_file(entry.path(), bin / entry.path().filename(), fs::copy_options::overwrite_existing);
      }
    }
    fs::permissions(bin, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    runs = (bin / fs::path(program).filename()).string();
  }
  if (options.timeoutSeconds > 0) command += " timeout -k 5 " + std::to_string(options.timeoutSeconds);
  command += " " + ShellQuoted(runs);
  if (asNobody) command = "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  if (options.addressSpaceMiB > 0) command = "ulimit -v " + std::to_string(options.addressSpaceMiB * 1024) + " && " + command;
  if (!options.workingFolder.empty()) command = "cd " + ShellQuoted(options.workingFolder) + " && " + command;
  const auto out = dir.path() / "stdout.txt";
  const auto err = dir.path() / "stderr.txt";
  std::filesystem::remove(out);
  command += " >" + ShellQuoted(options.stdoutTo.empty() ? out.string() : options.stdoutTo) + " 2>" +
             ShellQuoted(err.string());
  const int raw = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadWholeFile(out);
  run.err = ReadWholeFile(err);
  return run;
}

// Runs `program` with `args`, its environment changed by `environment` (see RunOptions).
inline ProgramRun RunProgramIn(const TempDir& dir, const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& environment = {}) {
  RunOptions options;
  options.environment = environment;
  return RunProgramWith(dir, program, args, options);
}

}  // namespace kavtest
