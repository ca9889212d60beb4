#include "datafiles/wine_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kav {
namespace {

// A system.reg as a 64-bit prefix writes it after the games' installers ran: the games' keys beside
// keys the program has no use for, a 32-bit installer's under Wow6432Node, values of every type.
const char kSystemReg[] =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Classes\\\\.txt] 1700000000\n"
    "#time=1d9a1b2c3d4e5f6\n"
    "@=\"txtfile\"\n"
    "\n"
    "[Software\\\\CyberLife Technology\\\\Creatures 3] 1700000001\n"
    "#time=1d9a1b2c3d4e5f7\n"
    "\"Main Directory\"=\"C:\\\\Program Files\\\\Creatures 3\\\\\"\n"
    "\"Images Directory\"=\"C:\\\\Program Files\\\\Creatures 3\\\\Images\\\\\"\n"
    "\"Version\"=dword:00000128\n"
    "\"Blob\"=hex:01,02,03,\\\n"
    "  04,05\n"
    "\"Expand\"=str(2):\"%ProgramFiles%\\\\Creatures 3\"\n"
    "\r\n"
    "[Software\\\\Wow6432Node\\\\Gameware Development\\\\Creatures 3] 1700000002\r\n"
    "\"Main Directory\"=\"D:\\\\Spiele\\\\Kreaturen \\xe4\\x00fc\\\\\"\r\n"
    "\"Quoted \\\"name\\\"\"=\"a \\\"b\\\"\"\r\n"
    "\"Broken\"=\"never closed\r\n"
    "\n"
    "[Software\\\\CyberLife Technology 2] 1700000003\n"
    "\"Main Directory\"=\"C:\\\\Other\\\\\"\n";

TEST(WineRegistryTest, TheGamesKeysAreReadAndTheRestPassedOver) {
  const WineRegistry registry =
      ReadWineRegistry(kSystemReg, {"Software\\CyberLife Technology", "software\\wow6432node\\gameware development"});
  EXPECT_EQ(registry.KeyPaths(), (std::vector<std::string>{
                                     "software\\cyberlife technology\\creatures 3",
                                     "software\\wow6432node\\gameware development\\creatures 3",
                                 }));
  EXPECT_EQ(registry.Value("Software\\CyberLife Technology\\Creatures 3", "main directory"),
            "C:\\Program Files\\Creatures 3\\");
  EXPECT_EQ(registry.Value("software\\cyberlife technology\\creatures 3", "Images Directory"),
            "C:\\Program Files\\Creatures 3\\Images\\");
  EXPECT_EQ(registry.Value("software\\cyberlife technology\\creatures 3", "Expand"), "%ProgramFiles%\\Creatures 3");
  // Numbers and binary values (with their continued lines) are no texts.
  EXPECT_EQ(registry.Value("software\\cyberlife technology\\creatures 3", "Version"), std::nullopt);
  EXPECT_EQ(registry.Value("software\\cyberlife technology\\creatures 3", "Blob"), std::nullopt);
  EXPECT_EQ(registry.Keys.at("software\\cyberlife technology\\creatures 3").size(), 3u);
  // \xHHHH characters, escaped quotes, CR LF lines; a value never closed is passed over.
  const std::string wow = "software\\wow6432node\\gameware development\\creatures 3";
  EXPECT_EQ(registry.Value(wow, "Main Directory"), "D:\\Spiele\\Kreaturen \xC3\xA4\xC3\xBC\\");
  EXPECT_EQ(registry.Value(wow, "Quoted \"name\""), "a \"b\"");
  EXPECT_EQ(registry.Value(wow, "Broken"), std::nullopt);
  // A wanted path is matched name by name.
  EXPECT_EQ(registry.Value("software\\cyberlife technology 2", "Main Directory"), std::nullopt);
}

TEST(WineRegistryTest, NothingWantedOrNoRegistryGivesNoKeys) {
  EXPECT_TRUE(ReadWineRegistry(kSystemReg, {}).Keys.empty());
  EXPECT_TRUE(ReadWineRegistry("", {"software"}).Keys.empty());
  EXPECT_TRUE(ReadWineRegistry("[unclosed\n\"a\"=\"b\"\n", {""}).Keys.empty());
}

}  // namespace
}  // namespace kav
