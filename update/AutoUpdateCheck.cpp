#include "update/AutoUpdateCheck.h"

namespace dr {

void CheckForUpdate(bool, bool&) {}

} // namespace dr
