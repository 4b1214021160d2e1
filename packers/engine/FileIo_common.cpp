/*
 * Path and time helpers shared by every platform, built on the per-platform primitives
 * isSeparator, pathSeparator, localBrokenDownTime and unixTimeOfBrokenDown. The path helpers work
 * on strings alone and never touch the file system. The time helpers map between LocalTime and the
 * C tm structure in both directions.
 */
#include "FileIo.h"

namespace packers {

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    // Avoids doubling a separator: "/" joined with "a" gives "/a", not "//a".
    if (isSeparator(dir.back())) return dir + name;
    return dir + pathSeparator() + name;
}

std::string parentOf(const std::string& path) {
    size_t i = path.size();
    // Scans back to the last separator; for "a/b/c" the scan stops with i = 4, and the parent is
    // "a/b".
    while (i > 0 && !isSeparator(path[i - 1]))
        --i;
    // A bare name such as "c" has no separator.
    if (i == 0) return "";
    std::string parent = path.substr(0, i - 1);
    // The root keeps its separator ("/", "C:\").
    if (parent.empty() || (parent.size() == 2 && parent[1] == ':')) parent += path[i - 1];
    return parent;
}

LocalTime localTimeOf(int64_t unixTime) {
    LocalTime t;
    std::tm tm{};
    // When the conversion fails, the 1980-01-01 00:00 default is answered.
    if (!localBrokenDownTime(unixTime, tm)) return t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    return t;
}

int64_t unixTimeOf(const LocalTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // -1 lets mktime decide whether daylight saving applies at that time.
    tm.tm_isdst = -1;
    return unixTimeOfBrokenDown(tm);
}

} // namespace packers
