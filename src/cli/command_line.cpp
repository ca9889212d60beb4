#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <sstream>

#include "cli/cli_support.h"

namespace kav::cli {

namespace {

// The column where the options' help texts begin (a longer name puts its text on the next line),
// and the width of the help's lines.
constexpr std::size_t kHelpColumn = 22;
constexpr std::size_t kHelpWidth = 100;

// Whether an argument is written as an option ("-x", "--name"), known or not.
bool LooksLikeOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// The help as the program has always laid it out: the usage, what the command does, the
// commands (for the program itself), each section's options with their texts from column 22, the
// conventions of the values, and the notes.
class HelpLayout : public CLI::Formatter {
 public:
  HelpLayout(const std::string& usage, const std::string& about,
             const std::vector<std::pair<std::string, std::string>>& commands, std::string conventions)
      : usage_(usage), about_(about), commands_(commands), conventions_(std::move(conventions)) {
    column_width(kHelpColumn);
  }

  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
    std::ostringstream out;
    out << usage_ << "\n";
    if (!about_.empty()) out << "\n" << Wrapped(about_, kHelpWidth) << "\n";
    if (!commands_.empty()) {
      out << "\nCommands:\n";
      for (const auto& [name, summary] : commands_) CLI::detail::format_help(out, name, summary, kHelpColumn);
    }
    for (const std::string& group : app->get_groups()) {
      if (group.empty()) continue;  // the command's argument, told of in its usage
      const std::vector<const CLI::Option*> options = app->get_options(
          [&group](const CLI::Option* option) { return option->get_group() == group && option->nonpositional(); });
      if (options.empty()) continue;
      out << "\n" << group << ":\n";
      for (const CLI::Option* option : options) out << make_option(option, false);
    }
    if (!conventions_.empty()) out << "\n" << Wrapped(conventions_, kHelpWidth) << "\n";
    if (!app->get_footer().empty()) out << "\n" << Wrapped(app->get_footer(), kHelpWidth) << "\n";
    return out.str();
  }

  // "-h, --help"
  std::string make_option_name(const CLI::Option* option, bool) const override {
    std::string names;
    for (const std::string& name : option->get_snames()) names += (names.empty() ? "-" : ", -") + name;
    for (const std::string& name : option->get_lnames()) names += (names.empty() ? "--" : ", --") + name;
    return names;
  }

  // The option's text, its lines broken to fit beside the names.
  std::string make_option_desc(const CLI::Option* option) const override {
    return Wrapped(option->get_description(), kHelpWidth - kHelpColumn);
  }

  // " DIR"
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_option_text().empty() ? std::string() : " " + option->get_option_text();
  }

 private:
  const std::string& usage_;
  const std::string& about_;
  const std::vector<std::pair<std::string, std::string>>& commands_;
  const std::string conventions_;
};

}  // namespace

struct CommandLine::Parser {
  // One option as the command declared it.
  struct Declared {
    CLI::Option* option = nullptr;
    bool valued = false;
    TakeValue take;             // an option with a value, or the argument
    std::function<void()> set;  // a flag
  };

  CLI::App app;
  std::string usage;
  std::string about;
  std::string section = "Options";
  std::vector<Declared> declared;
  CLI::Option* help = nullptr;
  CLI::Option* argument = nullptr;
  std::string argumentName;
  std::string more;
  std::string firstValued;  // "--image N", for the conventions in the help
  bool commandFollows = false;
  std::vector<std::pair<std::string, std::string>> commands;
  std::vector<std::string> rest;
  std::string broken;  // why CLI11 refused a declaration

  // Runs a declaration; a refusal of CLI11 (a name declared twice, a name it cannot take) is kept
  // and makes every Read fail, so that it shows in the first test of the command.
  template <typename Declare>
  void Declaring(const std::string& name, Declare declare) {
    try {
      declare();
    } catch (const CLI::Error& e) {
      if (broken.empty()) broken = "the option " + name + " is declared wrongly: " + e.what();
    }
  }

  // The declaration of the option `arg` names ("--name", "--name=value", "-x"); nothing for any
  // other argument.
  const Declared* Find(const std::string& arg) const {
    std::string name;
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      name = arg.substr(0, arg.find('='));
    } else if (arg.size() == 2 && arg[0] == '-' && arg[1] != '-') {
      name = arg;
    } else {
      return nullptr;
    }
    for (const Declared& d : declared)
      if (d.option != argument && d.option->check_name(name)) return &d;
    return nullptr;
  }

  const Declared* Of(const CLI::Option* option) const {
    for (const Declared& d : declared)
      if (d.option == option) return &d;
    return nullptr;
  }

  std::string Conventions() const {
    if (firstValued.empty()) return {};
    std::string joined = firstValued;
    joined[joined.find(' ')] = '=';
    const std::string text = "Options take their value as the next argument or after '=' (" + firstValued + " or " +
                             joined + "); '--' ends the options";
    return argument ? text + ", so that " + argumentName + " may begin with '-'." : text + ".";
  }
};

CommandLine::CommandLine(std::string usage, std::string about) : parser_(std::make_unique<Parser>()) {
  parser_->usage = std::move(usage);
  parser_->about = std::move(about);
  // The help option is the program's own (see HelpOption); every other argument that is no
  // declared option is kept for the program to name.
  parser_->app.set_help_flag();
  parser_->app.allow_extras();
}

CommandLine::~CommandLine() = default;

void CommandLine::Section(const std::string& heading) { parser_->section = heading; }

void CommandLine::Valued(const std::string& name, const std::string& value, const std::string& help, TakeValue take) {
  Parser& p = *parser_;
  p.Declaring(name, [&] {
    CLI::Option* option = p.app.add_option(name)->description(help)->option_text(value)->group(p.section);
    // Every occurrence is kept, in order; none is dropped or refused for being given twice.
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    p.declared.push_back({option, true, std::move(take), {}});
    if (p.firstValued.empty()) p.firstValued = name + " " + value;
  });
}

void CommandLine::Flag(const std::string& names, const std::string& help, std::function<void()> set) {
  Parser& p = *parser_;
  std::string joined = names;
  joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
  p.Declaring(names, [&] {
    CLI::Option* option = p.app.add_flag(joined)->description(help)->group(p.section);
    p.declared.push_back({option, false, {}, std::move(set)});
  });
}

void CommandLine::HelpOption(const std::string& help) {
  Parser& p = *parser_;
  if (p.help != nullptr) return;
  Flag("-h, --help", help, {});
  if (!p.declared.empty() && p.declared.back().option->check_name("--help")) p.help = p.declared.back().option;
}

void CommandLine::Argument(const std::string& name, const std::string& more, TakeValue take) {
  Parser& p = *parser_;
  p.Declaring(name, [&] {
    // Without a group: the usage and the text about the command tell of it.
    CLI::Option* option = p.app.add_option(name)->group("");
    p.declared.push_back({option, true, std::move(take), {}});
    p.argument = option;
    p.argumentName = name;
    p.more = more;
  });
}

void CommandLine::CommandFollows(std::vector<std::pair<std::string, std::string>> commands) {
  parser_->commandFollows = true;
  parser_->commands = std::move(commands);
}

void CommandLine::Notes(const std::string& text) { parser_->app.footer(text); }

const std::vector<std::string>& CommandLine::Rest() const { return parser_->rest; }

std::string CommandLine::Help() {
  const Parser& p = *parser_;
  HelpOption();
  const HelpLayout layout(p.usage, p.about, p.commands, p.Conventions());
  return layout.make_help(&p.app, "", CLI::AppFormatMode::Normal);
}

CommandLine::Outcome CommandLine::Read(const std::vector<std::string>& args, std::string& error) {
  Parser& p = *parser_;
  HelpOption();
  if (!p.broken.empty()) {
    error = p.broken;
    return Outcome::Wrong;
  }
  p.rest.clear();

  // The arguments as CLI11 is to read them. Where its conventions differ from the program's, the
  // program's hold: "--name=value" of an option with a value is split in two, so that an empty
  // value is a value too; a flag given a value and an option at the end without its value are
  // faults. Values are passed on as they are, whatever they look like.
  std::vector<std::string> tokens;
  std::string fault;
  bool valueNext = false;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (valueNext) {
      tokens.push_back(arg);
      valueNext = false;
      continue;
    }
    if (arg == kEndOfOptions) break;
    const Parser::Declared* option = p.Find(arg);
    if (option == nullptr) {
      // "-hv" is no "-h -v" here: an option of one dash is one letter.
      const bool dashWord = arg.size() > 2 && arg[0] == '-' && arg[1] != '-';
      if (p.commandFollows && (!LooksLikeOption(arg) || dashWord)) break;
      if (dashWord) {
        if (fault.empty()) fault = "unknown option " + arg.substr(0, arg.find('='));
        continue;
      }
      tokens.push_back(arg);
      continue;
    }
    const size_t equals = arg.find('=');
    if (equals == std::string::npos) {
      tokens.push_back(arg);
      valueNext = option->valued;
      continue;
    }
    const std::string name = arg.substr(0, equals);
    if (!option->valued) {
      // Left out, so that "--help=all" is no request for the help.
      if (fault.empty()) fault = name + " takes no value";
      continue;
    }
    tokens.push_back(name);
    tokens.push_back(arg.substr(equals + 1));
  }
  if (valueNext) {
    if (fault.empty()) fault = tokens.back() + " needs a value";
    tokens.pop_back();
  }
  // "--" and what follows it for CLI11 to take as arguments; the command and its arguments are
  // left as they are.
  const std::vector<std::string> after(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  if (!p.commandFollows) tokens.insert(tokens.end(), after.begin(), after.end());

  std::reverse(tokens.begin(), tokens.end());  // as CLI11 takes them
  try {
    p.app.parse(tokens);
  } catch (const CLI::Error& e) {
    if (fault.empty()) fault = e.what();
  }
  if (p.help != nullptr && p.help->count() > 0) return Outcome::Help;
  if (!fault.empty()) {
    error = fault;
    for (const std::string& arg : args) {
      error = ShortenEchoes(error, {arg, std::string_view(arg).substr(0, arg.find('='))});
    }
    return Outcome::Wrong;
  }

  // What is left: the command (for the program), or else arguments the command does not take.
  const std::vector<std::string> left = p.app.remaining();
  if (p.commandFollows) {
    p.rest = left;  // an unknown option before the command is taken for its name
    p.rest.insert(p.rest.end(), after.begin(), after.end());
  } else {
    bool ended = false;
    for (const std::string& arg : left) {
      if (arg == kEndOfOptions && !ended) {
        ended = true;
        continue;
      }
      if (!ended && LooksLikeOption(arg)) {
        error = "unknown option " + arg.substr(0, arg.find('='));
      } else if (p.argument != nullptr && p.argument->count() > 0) {
        error = p.more + ": \"" + arg + "\"";
      } else {
        error = "unexpected argument \"" + arg + "\"";
      }
      error = ShortenEchoes(error, {arg, std::string_view(arg).substr(0, arg.find('='))});
      return Outcome::Wrong;
    }
  }

  // Every option to its declaration, in the order given.
  std::map<const CLI::Option*, size_t> seen;
  for (const CLI::Option* option : p.app.parse_order()) {
    const size_t occurrence = seen[option]++;
    const Parser::Declared* d = p.Of(option);
    if (d == nullptr || option == p.help) continue;
    if (!d->valued) {
      if (d->set) d->set();
      continue;
    }
    if (occurrence >= option->results().size()) continue;
    const std::string& value = option->results()[occurrence];
    if (d->take && !d->take(value, error)) {
      error = ShortenEchoes(error, {value});
      return Outcome::Wrong;
    }
  }
  return Outcome::Read;
}

}  // namespace kav::cli
