// Resource ids of the Help menu's windows (300-399).
#pragma once

// The pointing hand shown over the About box's links.
#define IDC_HAND_POINTER 300
