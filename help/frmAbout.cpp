#include "help/HelpMenu.h"

namespace dr {

void ShowAboutBox() {}

} // namespace dr
