// The program's icon, at every size the build rendered from its SVG into the resources: the
// windows' title bars and task bar entries, and the About box.
#pragma once

#include <QIcon>

namespace kav {

// The sizes in the resources, smallest first.
inline constexpr int kProgramIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

QIcon ProgramIcon();

}  // namespace kav
