// Small start-up and configuration rules of the viewer: its command line, the language library
// chosen in WIN.INI, the default printer entry and the status bar's key indicators.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tambor {

// Splits a command line as the C start-up code does: blanks and tabs separate arguments,
// double quotes group (a doubled quote inside quotes is a quote), backslashes are literal
// except before a quote (2n backslashes and a quote give n backslashes; 2n+1 give n and a
// literal quote). The first argument, the program name, ends at the first blank outside quotes
// and keeps its backslashes.
std::vector<std::string> splitCommandLine(std::string_view line);

// The language library for a WIN.INI "sLanguage" code: "TMB%s32.DLL" with the code in upper
// case, or empty when the code is English ("ENU", "ENG") or not a plain code of letters and
// digits (a name like that must not reach another directory). Only the first 8 characters of
// the code count, as the profile is read into a buffer of 9.
std::string languageLibraryName(std::string_view code);

// WIN.INI [windows] "device": "name,driver,port".
struct PrinterDevice {
    std::string device, driver, port;
    bool operator==(const PrinterDevice&) const = default;
};

// Splits the entry at its commas; fields missing at the end are empty. Empty entry: none.
std::optional<PrinterDevice> splitDeviceEntry(std::string_view entry);

// The labels of the status bar's key indicators from the "|"-list "EXT|CAPS|NUM|SCRL|OVR|REC":
// Caps Lock, Num Lock, Scroll Lock and Overtype, in that order; missing ones are empty.
std::vector<std::string> lockIndicatorLabels(std::string_view list);

} // namespace tambor
