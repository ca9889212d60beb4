/*
 * Gives every breed, digit and age entry the same attachment set.
 */
#include "core/app_state.h"

namespace kav {

void FillATTIndex(ATTIndexTable& index, int16_t value) {
  for (auto& breed : index)
    for (auto& digit : breed) digit.fill(value);
}

}  // namespace kav
