// The poses file "positions.txt": records of a pose name and a pose number, read into the pose
// list at every load. The program never writes it. Without it the program cannot start.
#pragma once

#include <cstdint>
#include <string>

#include "core/context.h"

namespace kav {

inline constexpr const char* kPositionsFileName = "positions.txt";

// A pose number as the pose list shows it: a blank where the sign stands for 0 and above
// (" 12"), a minus sign otherwise ("-3").
std::string PoseNumText(int32_t number);

// Empties the pose list and the breed list, then reads every record of "positions.txt" into the
// pose list. On any failure the poses read so far stay; the failure is reported as a required
// file's (ReportRequiredFileFailure: beep, three messages, log window, FatalError) and false
// is returned.
bool LoadPositions(Context& context);

}  // namespace kav
