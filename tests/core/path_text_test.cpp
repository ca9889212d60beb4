#include "core/path_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/atomic_file.h"
#include "core/file_lookup.h"
#include "core/platform_files.h"
#include "core/platform_paths.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::TempDir;

// A folder as a player may name it: accents, a dash beyond Latin-1 and Japanese.
const std::string kFolderName = "Créatures 3 – ノルン";
const std::string kFileName = "ノルン.att";

TEST(PathTextTest, TextBeyondAsciiComesBackAsItWent) {
  for (const std::string& text : {kFolderName, std::string("C:/Spiele/Créatures 3/Body Data"), std::string(),
                                 std::string("plain.c16")}) {
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(text)), text);
  }
  // Each component keeps its characters; the last one is the file's name.
  const std::filesystem::path path = PathFromUtf8(kFolderName) / PathFromUtf8(kFileName);
  EXPECT_EQ(Utf8FromPath(path.filename()), kFileName);
  EXPECT_EQ(Utf8FromPath(path.parent_path()), kFolderName);
  EXPECT_EQ(Utf8FromPath(path.extension()), ".att");
}

// The file calls behind the game-file lookup and the atomic writes, in a folder named beyond
// ASCII: a file written by its UTF-8 name is found, listed and read back under that name.
TEST(PathTextTest, FilesInAFolderNamedBeyondAsciiAreWrittenFoundAndListed) {
  TempDir temp;
  const std::string folder = Utf8FromPath(temp.path() / PathFromUtf8(kFolderName));
  ASSERT_TRUE(std::filesystem::create_directory(PathFromUtf8(folder)));

  // The sprite maker's way of writing into an output folder given as text.
  AtomicFolder out(folder);
  std::error_code writeError;
  ASSERT_TRUE(out.Write(kFileName, "1 2\r\n", writeError, FileSync::Full)) << writeError.message();

  const std::string file = folder + kPathSeparator + kFileName;

  EXPECT_TRUE(FileExists(PathFromUtf8(file), FileKind::Ordinary));
  const std::optional<std::filesystem::path> resolved = ResolvePath(PathFromUtf8(file));
  ASSERT_TRUE(resolved);
  EXPECT_EQ(Utf8FromPath(resolved->filename()), kFileName);

  std::error_code listError;
  const std::vector<std::filesystem::path> found = ListMatching(PathFromUtf8(folder), "*.ATT", false, listError);
  ASSERT_EQ(found.size(), 1u) << listError.message();
  EXPECT_EQ(Utf8FromPath(found[0].filename()), kFileName);

  std::vector<platform::FolderEntry> entries;
  ASSERT_TRUE(platform::ListFolder(PathFromUtf8(folder), entries, listError)) << listError.message();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, kFileName);

  std::optional<FolderView> view = FolderView::Open(PathFromUtf8(folder));
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->HasFile(kFileName, FileKind::Ordinary));

  std::error_code readError;
  platform::Folder opened = platform::Folder::Open(PathFromUtf8(folder), readError);
  ASSERT_TRUE(opened.IsOpen()) << readError.message();
  platform::InputFile input = platform::InputFile::OpenIn(opened, kFileName, readError);
  ASSERT_TRUE(input.IsOpen()) << readError.message();
  char bytes[16] = {};
  EXPECT_EQ(input.Read(bytes, sizeof bytes, readError), std::optional<size_t>(5));
  EXPECT_EQ(std::string(bytes, 5), "1 2\r\n");
}

}  // namespace
}  // namespace kav
