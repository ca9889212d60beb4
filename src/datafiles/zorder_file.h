// The drawing-order file "ZOrder.txt": records of view, slot and catalogue index that override
// the built-in drawing order at every load, and the whole table written back by the save-all
// and the z-order editor.
#pragma once

#include <string>

#include "core/context.h"

namespace kav {

inline constexpr const char* kZOrderFileName = "ZOrder.txt";

// Reads "ZOrder.txt" over ZOrderTable (entries it does not name keep what they hold). A view
// outside 0..64 or a slot outside 0..32 fails the load (9 "Subscript out of range"); the
// catalogue index is stored as it stands. On any failure the records read so far stay and the
// failure is reported as a required file's (beep, three messages, log window, FatalError).
bool LoadZOrder(Context& context);

// The file's text for a table: all 2,145 records, views 0..64 outside, slots 0..32 inside.
std::string ZOrderFileText(const ZOrderTableType& table);

// Writes the whole table. A failed write logs "SaveZOrder: Error N:description" at level 1,
// keeps the old file and returns false.
bool SaveZOrder(Context& context);

}  // namespace kav
