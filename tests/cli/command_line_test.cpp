// The one reader of the console program's command lines: what a small command declared on it
// makes of command lines (the order of options, values that look like options, '=' and '--',
// the faults in the program's words), where the help comes from, and a declaration it cannot take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace {

using kav::cli::CommandLine;
using Outcome = CommandLine::Outcome;

// A command with a file argument, two options with a value and two without; every value taken is
// written down as "name=value", in the order the reader hands them over.
struct Recorder {
  explicit Recorder(bool withArgument = true) : line("Usage: test FILE [options]", "Tests the reader.") {
    if (withArgument) {
      line.Argument("FILE", "more than one file", [this](const std::string& value, std::string&) {
        taken.push_back("FILE=" + value);
        return true;
      });
    }
    line.Valued("--out", "FILE", "where to write", [this](const std::string& value, std::string&) {
      taken.push_back("--out=" + value);
      return true;
    });
    line.Section("Parts");
    line.Valued("--part", "SPEC", "a part\nover two lines", [this](const std::string& value, std::string& error) {
      if (value == "bad") {
        error = "--part \"bad\": no such part";
        return false;
      }
      taken.push_back("--part=" + value);
      return true;
    });
    line.Flag("--verbose", "more words", [this] { taken.push_back("--verbose"); });
    line.Flag("-q, --quiet", "fewer words", [this] { taken.push_back("--quiet"); });
  }
  CommandLine line;
  std::vector<std::string> taken;
};

TEST(CommandLineTest, OptionsAreTakenInOrderAndFaultsAreSaidInOneLine) {
  struct Case {
    std::vector<std::string> args;
    Outcome outcome;
    std::vector<std::string> taken = {};  // with Read
    std::string error = {};               // with Wrong
  };
  const std::vector<Case> cases = {
      // The order given, across options with and without a value and the argument.
      {{"--part", "a", "--verbose", "f", "--part=b", "-q", "--out", "o", "--part", "c"},
       Outcome::Read,
       {"--part=a", "--verbose", "FILE=f", "--part=b", "--quiet", "--out=o", "--part=c"}},
      // A value is the next argument whatever it looks like, or all after the first '='.
      {{"--out", "--verbose", "--part", "-3,4", "--part", "--help"}, Outcome::Read, {"--out=--verbose", "--part=-3,4", "--part=--help"}},
      {{"--part=Head:pigment=Tint:1", "--out="}, Outcome::Read, {"--part=Head:pigment=Tint:1", "--out="}},
      {{"--out", ""}, Outcome::Read, {"--out="}},
      // "--" ends the options; an argument after it is taken as it is.
      {{"--verbose", "--", "-dashed"}, Outcome::Read, {"--verbose", "FILE=-dashed"}},
      {{"--", "--", "x"}, Outcome::Wrong, {}, "more than one file: \"x\""},
      {{"f", "g"}, Outcome::Wrong, {}, "more than one file: \"g\""},
      {{"--"}, Outcome::Read, {}},
      // Faults.
      {{"--verbose=1"}, Outcome::Wrong, {}, "--verbose takes no value"},
      {{"--quiet=", "f"}, Outcome::Wrong, {}, "--quiet takes no value"},
      {{"f", "--out"}, Outcome::Wrong, {}, "--out needs a value"},
      {{"--colour"}, Outcome::Wrong, {}, "unknown option --colour"},
      {{"--colour=red", "f"}, Outcome::Wrong, {}, "unknown option --colour"},
      {{"-x"}, Outcome::Wrong, {}, "unknown option -x"},
      {{"-qv"}, Outcome::Wrong, {}, "unknown option -qv"},
      {{"--Out", "o"}, Outcome::Wrong, {}, "unknown option --Out"},
      // A wrong value ends the reading: what comes after it is not taken.
      {{"--part", "bad", "--verbose"}, Outcome::Wrong, {}, "--part \"bad\": no such part"},
      // The help, wherever it is among the options, whatever else is there; never as a value.
      {{"--part", "bad", "--colour", "-h"}, Outcome::Help, {}},
      {{"--verbose=1", "--help", "--out"}, Outcome::Help, {}},
      {{"--help=all"}, Outcome::Wrong, {}, "--help takes no value"},
      {{"--", "--help"}, Outcome::Read, {"FILE=--help"}},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    std::string error;
    const Outcome outcome = recorder.line.Read(c.args, error);
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(outcome, c.outcome) << what << ": " << error;
    if (c.outcome == Outcome::Read) {
      EXPECT_EQ(recorder.taken, c.taken) << what;
    }
    if (c.outcome == Outcome::Wrong) {
      EXPECT_EQ(error, c.error) << what;
    }
    if (c.outcome != Outcome::Read) {
      EXPECT_TRUE(c.outcome == Outcome::Wrong || recorder.taken.empty()) << what << ": the help takes nothing";
    }
  }

  // A command without an argument takes none, before "--" or after it.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"extra"}, {"--", "--verbose"}}) {
    Recorder recorder(false);
    std::string error;
    EXPECT_EQ(recorder.line.Read(args, error), Outcome::Wrong);
    EXPECT_EQ(error, "unexpected argument \"" + args.back() + "\"");
  }
}

TEST(CommandLineTest, TheHelpIsMadeFromTheDeclarations) {
  Recorder recorder;
  recorder.line.Valued("--a-rather-long-option", "VALUE", "its text on the next line", {});
  recorder.line.Notes("Exit status: 0 done.");
  const std::string help = recorder.line.Help();
  const std::string expected =
      "Usage: test FILE [options]\n"
      "\n"
      "Tests the reader.\n"
      "\n"
      "Options:\n"
      "  --out FILE          where to write\n"
      "\n"
      "Parts:\n"
      "  --part SPEC         a part\n"
      "                      over two lines\n"
      "  --verbose           more words\n"
      "  -q, --quiet         fewer words\n"
      "  --a-rather-long-option VALUE\n"
      "                      its text on the next line\n"
      "  -h, --help          show this help\n"
      "\n"
      "Options take their value as the next argument or after '=' (--out FILE or --out=FILE); '--' ends the\n"
      "options, so that FILE may begin with '-'.\n"
      "\n"
      "Exit status: 0 done.\n";
  EXPECT_EQ(help, expected);

  // The help option goes where the command lists it; a long text is broken to fit.
  CommandLine placed("Usage: placed", "");
  placed.HelpOption("show this help and nothing else");
  placed.Flag("--json", std::string(40, 'a') + " " + std::string(40, 'b'), {});
  EXPECT_EQ(placed.Help(),
            "Usage: placed\n"
            "\n"
            "Options:\n"
            "  -h, --help          show this help and nothing else\n"
            "  --json              " + std::string(40, 'a') + "\n"
            "                      " + std::string(40, 'b') + "\n");
}

TEST(CommandLineTest, TheProgramsOptionsLeaveTheCommandAndItsArgumentsAsTheyAre) {
  struct Case {
    std::vector<std::string> args;
    Outcome outcome;
    std::vector<std::string> rest;
    bool version = false;
  };
  const std::vector<Case> cases = {
      {{"compose", "--help", "--verbose=1"}, Outcome::Read, {"compose", "--help", "--verbose=1"}},
      {{"-v", "decode", "-v"}, Outcome::Read, {"decode", "-v"}, true},
      {{"--bogus", "compose", "--help"}, Outcome::Read, {"--bogus", "compose", "--help"}},
      {{"-v=1"}, Outcome::Read, {"-v=1"}},
      {{"--", "compose"}, Outcome::Read, {"--", "compose"}},
      {{"--version=1"}, Outcome::Wrong, {}},
      {{"--help", "compose"}, Outcome::Help, {}},
  };
  for (const Case& c : cases) {
    CommandLine line("Usage: program COMMAND", "");
    line.CommandFollows({{"compose", "composes"}, {"decode", "decodes"}});
    bool version = false;
    line.Flag("-v, --version", "the version", [&version] { version = true; });
    std::string error;
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(line.Read(c.args, error), c.outcome) << what << ": " << error;
    if (c.outcome == Outcome::Read) {
      EXPECT_EQ(line.Rest(), c.rest) << what;
      EXPECT_EQ(version, c.version) << what;
    }
  }
  CommandLine listed("Usage: program COMMAND", "");
  listed.CommandFollows({{"compose", "composes"}});
  EXPECT_NE(listed.Help().find("Commands:\n  compose             composes\n"), std::string::npos) << listed.Help();
}

TEST(CommandLineTest, ADeclarationTheReaderCannotTakeFailsEveryReadInsteadOfThrowing) {
  CommandLine line("Usage: twice", "");
  line.Valued("--out", "FILE", "once", {});
  line.Valued("--out", "FILE", "twice", {});
  std::string error;
  EXPECT_EQ(line.Read({}, error), Outcome::Wrong);
  EXPECT_EQ(error.rfind("the option --out is declared wrongly: ", 0), 0u) << error;
}

}  // namespace
