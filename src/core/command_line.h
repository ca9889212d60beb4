// What a program is started with, as UTF-8 text on every system. On Windows the arguments main()
// gets are in the system's narrow code page, which cannot hold every name ("Créatures 3 – ノルン");
// there the wide-character command line is read instead.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kav {

// The program's arguments, its own name first, as UTF-8 text.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The running program's own file: what the system says it started, or `argv0` made absolute when
// the system does not tell.
std::filesystem::path ThisProgramFile(const std::string& argv0);

// Text the program prints to a Windows console shows as UTF-8 there (the console's own code page
// comes back when the program ends); elsewhere nothing to do.
void PrintUtf8ToTheConsole();

}  // namespace kav
