// The game folder test and the file count of the load sequence. A folder is usable when a file
// can be created, closed and deleted in its "body data" subfolder; nothing else is looked at.
#pragma once

#include <cstdint>
#include <string>

#include "core/services.h"

namespace kav {

// The test file made (and deleted at once) in the "body data" subfolder.
inline constexpr const char* kDetectFileName = "C3Detect.TMP";

// Attribute mask bits of CountFiles. 0 counts the normal files; kAttrHidden adds hidden ones.
inline constexpr int32_t kAttrNormal = 0;
inline constexpr int32_t kAttrHidden = 2;

// Removes one trailing path separator from `folder`; the file-system root ("/") keeps its own.
// True when a character was removed.
bool RemoveTrailingSeparator(std::string& folder);

// Tests the game folder `sFolder` (one trailing separator is removed from the caller's text
// first): creates, closes and deletes the test file in its "body data" subfolder, found without
// regard to case. The file is made only where no file of that name is: one there already belongs
// to another program testing the same folder at this moment, and is waited for (up to about two
// seconds); one that stays that long was left behind and is replaced. Another program's test file
// never makes the folder unusable. Empty text gives false without a message; any failure gives
// false and two level-4 messages, the error and what was being done.
bool DetectC3(std::string& sFolder, LogSink& log);

// Counts the regular files matching `pattern`, a full path whose last component holds the
// wildcards ? and * ("<game folder>/images/????.c16"); the folder is found without regard to
// case and the names are compared without regard to case. When the folder cannot be read, logs
// "CountFiles: Error N: description" at level 1 and returns the count reached.
int32_t CountFiles(const std::string& pattern, int32_t attributes, LogSink& log);

}  // namespace kav
