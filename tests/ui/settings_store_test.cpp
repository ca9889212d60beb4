// The window program's settings store: a settings file that is a pipe is neither read (which would
// hold the start for ever) nor replaced; the settings then last for the run. A regular file is
// read and written as always.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <filesystem>

#include "support/temp_dir.h"
#include "ui/qt_services.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// XDG_CONFIG_HOME pointed at a folder of the test while it lives.
class ConfigHome {
 public:
  explicit ConfigHome(const fs::path& folder) : old_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.string()));
  }
  ~ConfigHome() { qputenv("XDG_CONFIG_HOME", old_); }

 private:
  QByteArray old_;
};

TEST(SettingsStoreTest, APipeInPlaceOfTheSettingsFileIsLeftAloneAndTheSettingsLastForTheRun) {
  kavtest::TempDir dir;
  ConfigHome home(dir.path());
  const fs::path file = dir.MakeDir("Kavelstrum") / "Kavelstrum.conf";
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  {
    QtSettingsStore store;
    EXPECT_FALSE(store.UsesSettingsFile());
    EXPECT_EQ(store.GetSetting("Config", "C3Dir", "default"), "default");
    store.SaveSetting("Config", "C3Dir", "/games/c3");
    EXPECT_EQ(store.GetSetting("Config", "C3Dir", "default"), "/games/c3");
  }
  EXPECT_TRUE(fs::is_fifo(file));

  fs::remove(file);
  {
    QtSettingsStore store;
    EXPECT_TRUE(store.UsesSettingsFile());
    store.SaveSetting("Config", "C3Dir", "/games/c3");
  }
  ASSERT_TRUE(fs::is_regular_file(file)) << "the store writes the file it checked";
  EXPECT_NE(kavtest::ReadWholeFile(file).find("/games/c3"), std::string::npos);
  EXPECT_EQ(QtSettingsStore().GetSetting("Config", "C3Dir", "default"), "/games/c3");
}

}  // namespace
}  // namespace kav
