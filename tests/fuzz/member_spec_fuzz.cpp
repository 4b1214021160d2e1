// Member lists and specifications over arbitrary text: the part before the first NUL is a
// member list as callers write it, the parts after it (NUL-separated) are member names.
// A quoted name comes back as written, and a spec never matches outside its patterns.
#include "MemberList.h"
#include "MemberSpec.h"

#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    size_t nul = all.find('\0');
    std::string list(all.substr(0, nul));
    std::vector<std::string> names;
    while (nul != std::string_view::npos && names.size() < 64) {
        size_t next = all.find('\0', nul + 1);
        names.emplace_back(
            all.substr(nul + 1, next == std::string_view::npos ? next : next - nul - 1));
        nul = next;
    }
    for (const std::string& name : common::splitMemberList(list)) {
        std::vector<std::string> back = common::splitMemberList(common::quoteListedName(name));
        if (back.size() != 1 || back[0] != name) __builtin_trap();
    }
    for (const std::string& name : names) {
        std::vector<std::string> back = common::splitMemberList(common::quoteListedName(name));
        if (back.size() != 1 || back[0] != name) __builtin_trap();
    }

    packers::MemberSpec spec = packers::MemberSpec::fromText(list.c_str());
    if (spec.all()) __builtin_trap(); // a text is never "every member"
    packers::MemberSpec exact = spec;
    exact.preferExactNames(names);
    for (const std::string& name : names) {
        int which = exact.match(name);
        if (which >= int(spec.patterns().size())) __builtin_trap();
        if (which >= 0 && exact.patterns()[size_t(which)].empty()) __builtin_trap();
        // A pattern that is a member's own name matches only names equal to it (case aside).
        if (which >= 0 && spec.match(name) < 0 &&
            !packers::hasWildcards(exact.patterns()[size_t(which)]))
            __builtin_trap();
    }
    packers::MemberSpec arguments = packers::MemberSpec::fromArguments(names);
    for (const std::string& name : names)
        (void)arguments.match(name);
    return 0;
}
