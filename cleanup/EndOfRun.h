// Texts of the end of the run (WriteTotals and EndRun, declared in
// cleanup/Phases.h).
#pragma once

#include <string>
#include <string_view>

namespace dr::end_text {

inline constexpr std::wstring_view kTotals = L"TOTALS:";
inline constexpr std::wstring_view kSummary = L"<<< SUMMARY >>>";
inline constexpr std::wstring_view kNoAuto = L"noauto";
inline constexpr std::wstring_view kCloseIn = L"Window will close in ";
inline constexpr std::wstring_view kCloseInEnd = L" seconds unless you click in here....";

// "Window will close in 10 seconds unless you click in here...."
std::wstring CountdownText(int seconds);

} // namespace dr::end_text
