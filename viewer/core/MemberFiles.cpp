/*
 * Decides which listed member names may become files in an extraction folder, names and recognises
 * the per-process extraction folders, and picks the file that an SZDD copy expands to.
 * memberFileName refuses any name that could leave the folder or name a device. memberFolderName
 * and memberFolderOwner share the "TMB<pid>_<n>" form, so a folder's owner can be read back from
 * its name. expandedTarget works on names only and calls uniqueName only when the system's
 * proposal equals the copy's own path.
 */
#include "MemberFiles.h"

#include <cctype>
#include <cstdio>

#include "AsciiCase.h"

namespace tambor {

namespace {

using common::equalsIgnoringCase;
using common::upperAscii;

bool onlyDotsAndBlanks(std::string_view part) {
    return part.find_first_not_of(". ") == std::string_view::npos;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 are devices whatever follows their first "." or
// trailing blanks.
bool isDeviceName(std::string_view name) {
    // The base is the text before the first ".", without trailing blanks, so "NUL .TXT" and
    // "nul.c" both count as NUL.
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (equalsIgnoringCase(base, device)) return true;
    if (base.size() == 4 && base[3] >= '1' && base[3] <= '9' &&
        (equalsIgnoringCase(base.substr(0, 3), "COM") ||
         equalsIgnoringCase(base.substr(0, 3), "LPT")))
        return true;
    return false;
}

size_t fileNameStart(std::string_view path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace

std::optional<std::string> memberFileName(std::string_view member) {
    if (member.empty() || member.front() == '\\' || member.front() == '/') return std::nullopt;
    if (member.find(':') != std::string_view::npos) return std::nullopt;
    for (std::string_view rest = member;;) {
        size_t slash = rest.find_first_of("\\/");
        // Every part is checked, so "A\..\B" is refused as well as "..". A part such as "..."
        // passes here, but as a last part it is refused below.
        if (rest.substr(0, slash) == "..") return std::nullopt;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    // Only the last part is used, matching an extraction that drops the member's directories.
    std::string_view name = member.substr(fileNameStart(member));
    if (name.empty() || onlyDotsAndBlanks(name) || isDeviceName(name)) return std::nullopt;
    // Control characters and <>"|* are refused. "?" is not in the set, so names containing it
    // pass.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 32 ||
            std::string_view("<>\"|*").find(c) != std::string_view::npos)
            return std::nullopt;
    return std::string(name);
}

std::string memberFolderName(unsigned long processId, unsigned number) {
    char name[32];
    std::snprintf(name, sizeof name, "TMB%lx_%x", processId, number);
    return name;
}

unsigned long memberFolderOwner(std::string_view folderName) {
    // Six characters is the shortest valid form: "TMB", one owner digit, "_" and one number digit.
    if (folderName.size() < 6 || folderName.substr(0, 3) != "TMB") return 0;
    unsigned long owner = 0;
    size_t i = 3;
    // A digit at index 11 or later (a ninth owner digit) makes the name invalid, so the owner fits
    // in 32 bits. For example, "TMB1a4_2" gives 0x1A4, which is 420.
    for (; i < folderName.size() && folderName[i] != '_'; ++i) {
        char c = upperAscii(folderName[i]);
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0 || i > 10) return 0;
        owner = owner * 16 + unsigned(digit);
    }
    // i == 3 means there are no owner digits. i + 1 at or past the end means nothing follows the
    // "_".
    if (i == 3 || i + 1 >= folderName.size()) return 0;
    for (size_t j = i + 1; j < folderName.size(); ++j)
        if (!std::isxdigit(static_cast<unsigned char>(folderName[j]))) return 0;
    return owner;
}

std::string expandedTarget(std::string_view path, std::string_view expanded,
                           const std::function<std::string()>& uniqueName) {
    if (expanded == path) {
        std::string unique = uniqueName();
        // The member's extension is taken from the file name only. For example, the path
        // "C:\T\TMB1_0\A.TX_" with the unique name "C:\T\X~1.TMP" gives "C:\T\X~1.TX_".
        size_t pathDot = path.find('.', fileNameStart(path));
        if (pathDot == std::string_view::npos) return unique;
        size_t uniqueDot = unique.find('.', fileNameStart(unique));
        return unique.substr(0, uniqueDot).append(path.substr(pathDot));
    }
    if (expanded.size() + 1 == path.size()) {
        std::string target(expanded);
        size_t dot = target.find('.', fileNameStart(target));
        if (dot == std::string::npos) return target + ".TXT";
        std::string_view extension = std::string_view(target).substr(dot + 1);
        // The case of the second stored letter decides the case of the added one: ".wr" gives
        // ".wri" and ".HL" gives ".HLP". Any other extension, a one-letter one included, is
        // replaced by ".TXT", so "README.DO" becomes "README.TXT".
        for (std::string_view known : {"WRI", "HLP"})
            if (extension.size() >= 2 &&
                equalsIgnoringCase(extension.substr(0, 2), known.substr(0, 2)))
                return target + (extension[1] >= 'a' && extension[1] <= 'z'
                                     ? char(known[2] - 'A' + 'a')
                                     : known[2]);
        return target.substr(0, dot) + ".TXT";
    }
    return std::string(expanded);
}

} // namespace tambor
