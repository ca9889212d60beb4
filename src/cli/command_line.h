// The reader of the console program's command lines, one for the program and one for each of its
// commands. A command declares each option once: its name, the name of its value, its help text and
// what its value does; the help text is made from those declarations. The conventions are the
// program's own, the same for every command:
//   - an option's value is the next argument, whatever it looks like, or what follows '='
//     ("--age Child", "--age=Child", "--out=" for an empty one);
//   - an option without a value refuses one ("--verbose=1": "--verbose takes no value");
//   - "--" ends the options: every argument after it is taken as it is;
//   - the options are taken in the order given, so a later one overrides what an earlier one set;
//   - "-h" or "--help" among the options shows the help, whatever else the line holds.
// CLI11 does the reading; its exceptions and its own texts stay inside, and every fault is said
// in the program's words, in one line without the program's or the command's name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kav::cli {

class CommandLine {
 public:
  // What an option does with the value given: false, with the reason in `error` (one line), when
  // the value is wrong. A later option is not looked at then.
  using TakeValue = std::function<bool(const std::string& value, std::string& error)>;

  // `usage`: the first line(s) of the help ("Usage: kavelstrum-cli decode SPRITE ..."); `about`:
  // the paragraph under it, what the command does.
  CommandLine(std::string usage, std::string about);
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // The heading of the help under which the options declared after it are listed ("Options"
  // until another is given).
  void Section(const std::string& heading);
  // An option with a value, "--name VALUE"; `value` names the value in the help ("DIR"). `help`
  // may run over several lines ('\n'); the help indents them under the first.
  void Valued(const std::string& name, const std::string& value, const std::string& help, TakeValue take);
  // An option without a value; `names` may give a short form first ("-v, --version").
  void Flag(const std::string& names, const std::string& help, std::function<void()> set);
  // Where "-h, --help" is listed, with its help text; at the end of the last section when a
  // command does not say.
  void HelpOption(const std::string& help = "show this help");
  // The command's one argument that is no option (a file), named `name` in the help; `more` is
  // the reason given for a second one ("more than one sprite file"). A command without it takes
  // no such argument ("unexpected argument").
  void Argument(const std::string& name, const std::string& more, TakeValue take);
  // For the program's own options: the first argument that is no option names the command; it
  // and every argument after it are left for the command (Rest). `commands` (name, what it does)
  // are listed in the help.
  void CommandFollows(std::vector<std::pair<std::string, std::string>> commands);
  // The paragraphs of the help after the options: notes, examples, the exit statuses.
  void Notes(const std::string& text);

  enum class Outcome { Read, Help, Wrong };
  // Reads `args` (without the program's and the command's name) and gives every option's value,
  // in the order given, to what the declaration says. Help: -h or --help was given (nothing was
  // taken). Wrong: the reason is in `error`.
  Outcome Read(const std::vector<std::string>& args, std::string& error);
  // With CommandFollows: the command's name and its arguments, as given; empty when there was none.
  const std::vector<std::string>& Rest() const;

  // The help text made from the declarations (with "-h, --help" placed, as by HelpOption).
  std::string Help();

 private:
  struct Parser;
  std::unique_ptr<Parser> parser_;
};

}  // namespace kav::cli
