#pragma once
// Listings as the programs print them (the raw layouts the archiver library's listing parsers
// read) and the uniform listing the support libraries write.
//
// The parsers split lines into blank-separated words, so a console listing shows every blank
// and control character of a member name as '?'. Since '?' is a wildcard, the name as shown
// still selects the member when it is handed back for extraction or deletion. In the layouts
// whose closing rule is found by dashes at fixed columns, a name that would put dashes exactly
// there shows a '?' in place of its first such dash, for the same reason.
#include "Engine.h"

#include <string>
#include <vector>

namespace packers {

enum class Layout {
    Pkunzip, // PKUNZIP -v
    Lha,     // LHA -v
    Rar,     // RAR l
    Tar,     // TAR -t -v -f
    Arj,     // ARJ l
    Pkxarc,  // PKXARC -v
    Zoo,     // ZOO v
};

// The whole listing with CR LF line ends.
std::string consoleListing(Layout layout, const std::string& archive,
                           const std::vector<Member>& members);

enum class UniformStyle {
    Zip, // ratio, date and time as PKUNZIP prints them
    Lzh, // as LHA prints them
    Arj, // as ARJ prints them
    Arc, // as PKXARC prints them
    Zoo, // as the archiver library makes them of a ZOO listing (name without directory)
};

// The whole uniform listing. Names keep their blanks; TAB, CR, LF and other control
// characters become '?'.
std::string uniformListing(UniformStyle style, const std::vector<Member>& members);

// Writes the uniform listing into out (capacity bytes, the NUL included), whole lines only;
// answers the length written before the NUL. Names keep their blanks; TAB, CR, LF and other
// control characters become '?'.
size_t writeUniformListing(UniformStyle style, const std::vector<Member>& members, char* out,
                           size_t capacity);

// A member name as the console listings print it (one word).
std::string consoleName(const std::string& name);
// A member name as the uniform listing shows it.
std::string uniformName(const std::string& name);

} // namespace packers
