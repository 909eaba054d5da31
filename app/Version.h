// The program's version and the texts of its version resource; the resource
// script and the code read them from here.
#pragma once

#define DR_VERSION_MAJOR 2
#define DR_VERSION_MINOR 3
#define DR_VERSION_REVISION 2
#define DR_VERSION_TEXT "2.3.0.2"

#define DR_PRODUCT_NAME "Dustraven"
#define DR_FILE_DESCRIPTION "Dustraven temporary file cleaner"
#define DR_COMPANY_NAME "Dustraven Software"
#define DR_LEGAL_COPYRIGHT "Copyright (C) 2026 Dustraven Software. All rights reserved."
