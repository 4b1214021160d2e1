#pragma once
// Progress of an operation as percentages of its known amount of work.
#include "Engine.h"

#include <cstdint>
#include <string>

namespace packers {

// Percentages of a known amount of work, reported when they change.
class Meter {
  public:
    Meter(Progress& progress, uint64_t total) : progress_(progress), total_(total) {}
    // Counts n more bytes done; false when the caller asked to stop.
    bool advance(uint64_t n);
    // Announces the next member; false when the caller asked to stop.
    bool file(const std::string& name);
    bool finish() { return report(100); }

  private:
    bool report(int percent);
    Progress& progress_;
    uint64_t total_, done_ = 0;
    int last_ = -1;
};

} // namespace packers
