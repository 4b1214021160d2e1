#pragma once
// Extraction of the selected members below the destination directory.
#include "Engine.h"
#include "Meter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace packers {

// Hands decoded member bytes on; answers false to stop (write error or the caller's stop).
using Sink = std::function<bool(const uint8_t* data, size_t n)>;
// Produces one member's data into the sink and answers a status.
using Produce = std::function<int(const Sink& sink)>;

// Writes selected members below the destination directory. A member goes to a temporary
// file beside its target first and replaces the target only when it decoded completely.
class Extractor {
  public:
    Extractor(const Request& request, Progress& progress, Report& report, uint64_t totalBytes);
    // Whether the request names this member; counts the pattern as used.
    bool selected(const std::string& name);
    // Extracts one selected member. Answers its status; kStopped and archive-level failures
    // should end the run (see fatal()).
    int extract(const std::string& name, int64_t mtime, uint64_t size, const Produce& produce);
    // Counts a member that is skipped without extraction but belongs to the work.
    bool skip(uint64_t size) { return meter_.advance(size); }
    // The run's status: the first failure, else kFileNotFound if a pattern matched nothing.
    int finish();
    void fail(int status) {
        if (!status_) status_ = status;
    }
    // Refuses a selected member whose stated size cannot be true (see plausibleSize); false
    // when the caller asked to stop.
    bool refuseSize(const std::string& name, uint64_t size);
    static bool fatal(int status) { return status == kStopped || status == kOutOfMemory; }

  private:
    const Request& request_;
    Progress& progress_;
    Report& report_;
    Meter meter_;
    std::vector<bool> used_;
    int status_ = 0;
};

// Whether a member's stated size can come from its packed size by a method that turns one
// packed byte into at most maxRatio bytes (0: no known bound); small members always pass, as
// block headers make their ratio meaningless. A larger stated size marks a damaged or
// malicious header, which would fill the disk.
bool plausibleSize(uint64_t size, uint64_t packed, uint64_t maxRatio);

// Directory members are extracted under a name that ends in '/'.
std::string asDirectoryName(std::string name);

} // namespace packers
