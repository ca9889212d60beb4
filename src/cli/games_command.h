// "kavelstrum-cli games": the games installed on this machine, found without asking (the
// registry, the Wine prefixes, the usual and native folders, and the places given with --place),
// each with its folder, whether it is docked, how many breed slots it has and where it was found;
// as lines for a reader or as JSON.
#pragma once

#include <string>
#include <vector>

namespace kav::cli {

// The whole command for the arguments after "games": help, usage errors (status 2), the list on
// standard output (status 0, also when nothing was found: a line says so).
int Games(const std::vector<std::string>& args);

}  // namespace kav::cli
