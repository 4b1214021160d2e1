/*
 * Builds the blank-separated list of dropped names, quoting names with a blank or ";", and keeps
 * count of the names left out.
 */
#include "DropList.h"

namespace quillet {

bool DropList::add(std::string_view name) {
    bool quoted = name.find_first_of(" ;") != std::string_view::npos;
    // needed counts the separator, the quotes and the final NUL: adding "a b" after "x" needs 1 +
    // 1 + 3 + 2 + 1 = 8.
    std::size_t needed =
        files_.size() + (files_.empty() ? 0 : 1) + name.size() + (quoted ? 2 : 0) + 1;
    bool usable = !name.empty() && name.size() <= kMaxName &&
                  name.find('"') == std::string_view::npos && needed <= kBlockSize;
    if (!usable) {
        if (leftOut_++ == 0) firstLeftOut_ = name;
        return false;
    }
    if (!files_.empty()) files_ += ' ';
    if (quoted) files_ += '"';
    files_ += name;
    if (quoted) files_ += '"';
    ++added_;
    return true;
}

} // namespace quillet
