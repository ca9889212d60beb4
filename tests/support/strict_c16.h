// A strict reader of sprite files, written apart from the program's own, as the pickiest readers
// of the game's files read them: the flag word must carry the C16 bit (2) and nothing above bit 1,
// every record's line offsets must point exactly where the line before it ended, every line's runs
// must cover exactly the image's width before its zero tag, and the file must end with the 16-bit
// zero right after the last image. Files the program writes must pass it.
#pragma once

#include <string>

namespace kavtest {

// The first thing in `bytes` such a reader refuses, said in words; empty when the file passes.
std::string StrictC16Problem(const std::string& bytes);

}  // namespace kavtest
