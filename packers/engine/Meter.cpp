/*
 * Reports progress as a percentage and calls the progress callbacks only when the whole-number
 * percentage changes.
 */
#include "Meter.h"

#include <algorithm>

namespace packers {

bool Meter::report(int percent) {
    if (percent == last_) return true;
    last_ = percent;
    return progress_.onPercent(percent);
}

bool Meter::advance(uint64_t n) {
    done_ += n;
    // Example: total 400 with 150 bytes done gives 37; a zero total counts as complete.
    uint64_t percent = total_ ? std::min<uint64_t>(100, done_ * 100 / total_) : 100;
    return report(int(percent));
}

bool Meter::file(const std::string& name) {
    return progress_.onFile(name);
}

} // namespace packers
