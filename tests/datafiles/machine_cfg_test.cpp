/*
 * Passes texts held in memory to ReadMachineCfg, so no machine.cfg file is opened. The first test
 * hands each parsed result to FolderListsOf and compares the folder lists of four kinds, and the
 * main auxiliary, with a table. The second test works on the parsed result itself: single values
 * by key and the list of problems. A table row also demands an empty problem list, so a text with
 * lines to be skipped belongs in the second test.
 */
#include "datafiles/machine_cfg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kav {
namespace {

using Folders = std::vector<std::string>;

// machine.cfg files in the shapes installs write them, each with the folders it gives per kind.
TEST(MachineCfgTest, FoldersOfEachKindInTheGamesOrder) {
  struct Case {
    const char* what;
    std::string text;
    // Vectors compare element by element, so order counts: the main set's folder comes first, then
    // those of the auxiliaries by rising number.
    Folders images, bodyData, genetics, exported;
    // Empty when the text has no "Main Auxiliary" line, which is not the same as a line giving 0.
    std::optional<int64_t> mainAuxiliary;
  };
  // A folder given by its own line is expected exactly as written, closing slash or space
  // included. A kind without such a line gets its usual name joined to the set's Main Directory,
  // in that path's own slash style: "local" gives "local/Images", while "." or no main line gives
  // plain "Images". An auxiliary that gives neither its own line for a kind nor a Main Directory
  // adds nothing to that kind: "Auxiliary 1 Genetics Directory" alone leaves the images list
  // untouched.
  const Case cases[] = {
      {"a docked Docking Station, relative paths, CR LF",
       "\"Main Directory\" .\r\n\"Images Directory\" Images\r\n\"Body Data Directory\" \"Body Data\"\r\n"
       "\"Auxiliary 1 Images Directory\" \"../Creatures 3/Images/\"\r\n"
       "\"Auxiliary 1 Body Data Directory\" \"../Creatures 3/Body Data/\"\r\n"
       "\"Auxiliary 1 Genetics Directory\" \"../Creatures 3/Genetics/\"\r\n",
       {"Images", "../Creatures 3/Images/"},
       {"Body Data", "../Creatures 3/Body Data/"},
       {"Genetics", "../Creatures 3/Genetics/"},
       {"My Creatures"},
       {}},
      {"Windows paths with doubled backslashes, no last line break",
       "\"Main Directory\" \"C:\\\\Program Files\\\\Creatures Docking Station\\\\Docking Station\\\\\"\n"
       "\"Auxiliary 1 Images Directory\" \"C:\\\\Program Files\\\\Creatures Docking Station\\\\Creatures 3\\\\Images\\\\\"",
       {"C:\\Program Files\\Creatures Docking Station\\Docking Station\\Images",
        "C:\\Program Files\\Creatures Docking Station\\Creatures 3\\Images\\"},
       {"C:\\Program Files\\Creatures Docking Station\\Docking Station\\Body Data"},
       {"C:\\Program Files\\Creatures Docking Station\\Docking Station\\Genetics"},
       {"C:\\Program Files\\Creatures Docking Station\\Docking Station\\My Creatures"},
       {}},
      {"absolute POSIX paths, a player's set as Main Auxiliary, blank lines",
       "\n\"Main Directory\" /usr/local/games/dockingstation/\n\n"
       "\"Auxiliary 1 Main Directory\" /usr/local/games/creatures3/\n"
       "\"Auxiliary 2 Main Directory\" /home/ann/.dockingstation/\n"
       "\"Auxiliary 2 Images Directory\" /home/ann/.dockingstation/Images/\n"
       "\"Main Auxiliary\" 2\n",
       {"/usr/local/games/dockingstation/Images", "/usr/local/games/creatures3/Images",
        "/home/ann/.dockingstation/Images/"},
       {"/usr/local/games/dockingstation/Body Data", "/usr/local/games/creatures3/Body Data",
        "/home/ann/.dockingstation/Body Data"},
       {"/usr/local/games/dockingstation/Genetics", "/usr/local/games/creatures3/Genetics",
        "/home/ann/.dockingstation/Genetics"},
       {"/usr/local/games/dockingstation/My Creatures", "/usr/local/games/creatures3/My Creatures",
        "/home/ann/.dockingstation/My Creatures"},
       2},
      {"auxiliary numbers counted per kind, with gaps, in the order of N whatever the order of the lines",
       "\"Auxiliary 7 Images Directory\" seven\n\"Auxiliary 2 Images Directory\" two\n"
       "\"Auxiliary 1 Genetics Directory\" one\n\"Auxiliary 10 Images Directory\" ten\n",
       {"Images", "two", "seven", "ten"},
       {"Body Data"},
       {"Genetics", "one"},
       {"My Creatures"},
       {}},
      {"the main set elsewhere than machine.cfg's folder, keys in other letter cases, trailing spaces kept",
       "\"main directory\" local\n\"GENETICS DIRECTORY\" \"local/Genetics \"\n"
       "\"Exported Creatures Directory\" \"My Creatures\"\n\"Auxiliary 1 images directory\" \".\"\n",
       {"local/Images", "."},
       {"local/Body Data"},
       {"local/Genetics "},
       {"My Creatures"},
       {}},
      {"an empty file", "", {"Images"}, {"Body Data"}, {"Genetics"}, {"My Creatures"}, {}},
  };
  for (const Case& c : cases) {
    const MachineCfg cfg = ReadMachineCfg(c.text);
    EXPECT_TRUE(cfg.Problems.empty()) << c.what << ": " << (cfg.Problems.empty() ? "" : cfg.Problems[0]);
    const CfgFolderLists lists = FolderListsOf(cfg);
    EXPECT_EQ(lists.Of(GameFileKind::Images), c.images) << c.what;
    EXPECT_EQ(lists.Of(GameFileKind::BodyData), c.bodyData) << c.what;
    EXPECT_EQ(lists.Of(GameFileKind::Genetics), c.genetics) << c.what;
    EXPECT_EQ(lists.Of(GameFileKind::ExportedCreatures), c.exported) << c.what;
    // Two empty optionals are equal, but an empty one differs from 0, so a missing line must not
    // be reported as auxiliary 0.
    EXPECT_EQ(lists.MainAuxiliary, c.mainAuxiliary) << c.what;
  }
}

// What the reader skips or overrules is named by its line; the rest is read.
TEST(MachineCfgTest, LinesItCannotReadAreSkippedAndNamed) {
  const MachineCfg cfg = ReadMachineCfg(
      "\"Images Directory\" first\n"
      "\"Body Data Directory\" \"not closed\n"
      "# a comment line\n"
      "\"Genetics Directory\" genes\n"
      "\"Images Directory\" second\r\n"
      "lonely\n"
      "\"Caf\xE9 Name\" \"Zo\xEB\"\n");
  EXPECT_EQ(cfg.Problems, (std::vector<std::string>{
                              "line 2: a quoted text is not closed; the line is skipped",
                              "line 3: not one key and one value; the line is skipped",
                              "line 5: \"Images Directory\" was given on line 1 too; the last is used",
                              "line 6: not one key and one value; the line is skipped",
                          }));
  EXPECT_EQ(cfg.Value("images directory"), "second");
  EXPECT_EQ(cfg.Value("Genetics Directory"), "genes");
  EXPECT_EQ(cfg.Value("Body Data Directory"), std::nullopt);
  // The game's text is Windows-1252.
  EXPECT_EQ(cfg.Value("Caf\xC3\xA9 Name"), "Zo\xC3\xAB");

  std::string many;
  // Three words are not one key and one value, so each of the 100 lines is a problem.
  for (int i = 0; i < 100; ++i) many += "one two three\n";
  const MachineCfg noisy = ReadMachineCfg(many);
  // The list is capped: 20 problems are named and a closing entry counts the other 80, which makes
  // 21.
  ASSERT_EQ(noisy.Problems.size(), 21u);
  EXPECT_EQ(noisy.Problems.back(), "and 80 more lines alike");
}

}  // namespace
}  // namespace kav
