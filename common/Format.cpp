/*
 * Formats an integer with the user's locale separators through GetNumberFormatEx, and falls back
 * to the plain digits when formatting fails.
 */
#include "common/Format.h"

#include <windows.h>

namespace dr {

std::wstring FormatCount(std::int64_t value) {
    const std::wstring digits = std::to_wstring(value);
    wchar_t separator[8] = L",";
    wchar_t decimal[8] = L".";
    ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8);
    ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);

    NUMBERFMTW format{};
    format.NumDigits = 0;
    format.LeadingZero = 1;
    format.Grouping = 3;
    format.lpDecimalSep = decimal;
    format.lpThousandSep = separator;
    // NegativeOrder 1 puts the minus sign directly before the number, as in "-1,234".
    format.NegativeOrder = 1;
    wchar_t buffer[64];
    const int length = ::GetNumberFormatEx(LOCALE_NAME_USER_DEFAULT, 0, digits.c_str(), &format,
                                           buffer, 64);
    // The returned length counts the terminating null, which is dropped; "1,234" gives 6.
    return length > 0 ? std::wstring(buffer, static_cast<size_t>(length - 1)) : digits;
}

} // namespace dr
