#pragma once
// Member names between the encodings archives store them in and the process's ANSI code page,
// in which every name a caller sees or hands back is written and every extracted file is named.
//
// Stored names go through Unicode: a format states UTF-8 (a flag, an extension) or leaves the
// name in the DOS convention, the OEM code page. A character the ANSI code page lacks shows as
// '?', which as a wildcard still selects the member. On Windows the system's code pages do the
// work; elsewhere (the host tests) the C library's tables stand for them, 1252 as the ANSI page
// and 437 as the OEM page unless a test chooses others.
#include <string>
#include <string_view>

namespace packers {

enum class NameEncoding {
    Oem,  // the OEM code page: names in no stated encoding
    Ansi, // the ANSI code page: the caller's names and the file system's
    Utf8,
};

// Unicode code points of a stored name. Bytes a code page does not define keep their value as
// a code point; invalid UTF-8 answers false.
bool decodeName(std::string_view stored, NameEncoding encoding, std::u32string& out);
// A name in an encoding; characters it lacks become '?', and `exact` (if given) tells whether
// every character was there.
std::string encodeName(std::u32string_view name, NameEncoding encoding, bool* exact = nullptr);

// A stored name as the caller sees it (invalid UTF-8 is taken byte by byte as OEM text).
std::string ansiName(std::string_view stored, NameEncoding encoding);
// The caller's name as a format stores it. `exact` tells whether nothing was lost.
std::string storedName(std::string_view ansi, NameEncoding encoding, bool* exact = nullptr);
// ZIP and LZH store a name in the OEM code page when every character is there, else in UTF-8,
// which they then mark; `utf8` tells which.
std::string oemOrUtf8(std::string_view ansi, bool& utf8);

bool isValidUtf8(std::string_view text);

// The code pages that stand for the ANSI and OEM pages where there is no Windows (for tests).
// Ignored on Windows, where the system's pages hold.
void setHostCodePages(unsigned ansi, unsigned oem);
unsigned hostOemCodePage();

} // namespace packers
