// Resource ids of the update dialogs (200-299).
#pragma once

// The two shield pictures (icons).
#define IDI_WARNING_SHIELD_GREY 201
#define IDI_CHECKED_SHIELD_GREEN 202

// Their images, one for each size (scripts/art_update.py numbers them).
#define IDI_WARNING_SHIELD_GREY_FIRST_IMAGE 210
#define IDI_CHECKED_SHIELD_GREEN_FIRST_IMAGE 220
