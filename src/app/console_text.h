// Where the window program writes the text of --help, --version and a wrong command line. On
// Windows it is a window program with no console of its own: the text goes to the standard handles
// it inherited (a redirection, a pipe), else to the console of the program that started it (a
// command prompt, AttachConsole); started from Explorer it has neither. Elsewhere it goes to the
// standard output or error.
#pragma once

#include <string>

namespace kav {

enum class ConsoleStream { Output, Error };

// Writes `text` (UTF-8); false when there is nowhere to write it (no handle, no parent console).
bool WriteConsoleText(ConsoleStream stream, const std::string& text);

}  // namespace kav
