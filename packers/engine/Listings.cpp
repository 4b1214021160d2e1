/*
 * Renders archive member lists as text, either in the console layouts of seven archivers or in a
 * tab-separated uniform form. consoleListing dispatches on Layout to one private builder per
 * layout. Each builder writes a heading with the archive name passed through headingName, then a
 * header row and rule, one line per member, and a closing rule with a totals line from Totals.
 * Shared helpers format ratios, dates and attribute letters per layout. In some layouts a member
 * line that could pass for the closing rule gets one dash replaced by '?'. uniformLine builds one
 * LF-terminated, tab-separated line per member; uniformListing concatenates these lines and
 * writeUniformListing copies them into a fixed buffer.
 */
#include "Listings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace packers {

namespace {

#ifndef _WIN32
std::string printed(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
#endif
// Formats like sprintf into a std::string. The 1024-byte stack buffer covers most lines. When
// vsnprintf reports a longer result n, the arguments are restarted with a fresh va_start and
// printed again into a string of n + 1 bytes (room for the NUL), which is then cut back to n. A
// negative n from a format error gives an empty string.
std::string printed(const char* fmt, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (n < 0) return {};
    if (size_t(n) < sizeof buffer) return std::string(buffer, size_t(n));
    std::string big(size_t(n) + 1, '\0');
    va_start(args, fmt);
    std::vsnprintf(big.data(), big.size(), fmt, args);
    va_end(args);
    big.resize(size_t(n));
    return big;
}

// Widens a size for the %llu conversions, whose argument must be unsigned long long whatever type
// uint64_t is on the platform.
unsigned long long ull(uint64_t v) {
    return static_cast<unsigned long long>(v);
}

// The archive name in a heading: no run of dashes that a parser could take for a rule.
std::string headingName(const std::string& name) {
    std::string s = name;
    // Scans runs of dashes. A run of five or more becomes underscores, so "a------b" shows as
    // "a______b" while "a--b" stays. i always advances, by the run length or by one on a non-dash.
    for (size_t i = 0; i < s.size();) {
        size_t j = i;
        while (j < s.size() && s[j] == '-')
            ++j;
        if (j - i >= 5)
            for (size_t k = i; k < j; ++k)
                s[k] = '_';
        i = j > i ? j : i + 1;
    }
    // Control characters below 0x20 become '?' so the name cannot break the heading line.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return s;
}

// A member line of the six-column layouts must not look like their closing rule, which is
// recognised by dashes in columns 2 to 11.
void guardRule(std::string& line) {
    // Lines shorter than 12 characters cannot reach column 11 and are left alone. Only when all
    // ten of columns 2 to 11 are dashes is column 2 turned into '?'.
    if (line.size() < 12) return;
    for (size_t i = 2; i < 12; ++i)
        if (line[i] != '-') return;
    line[2] = '?';
}

int year2(int year) {
    // Two-digit year, kept in 0..99 even for negative years: 2024 gives 24, -1 gives 99.
    return ((year % 100) + 100) % 100;
}

// The saving as a rounded percentage of what packing removed. Size 1000 with packed 250 gives
// (25000 + 500) / 1000 = 25, shown as 75%. A member that grew gives a negative value, and an empty
// member shows 0%.
std::string pkRatio(uint64_t size, uint64_t packed) {
    if (size == 0) return "0%";
    long long saving = 100 - (long long)((packed * 100 + size / 2) / size);
    return printed("%lld%%", saving);
}

// Packed size as a rounded percentage of the original: 1000 and 250 give 25%.
std::string rarRatio(uint64_t size, uint64_t packed) {
    if (size == 0) return "0%";
    return printed("%llu%%", ull((packed * 100 + size / 2) / size));
}

// Packed percentage with one decimal, rounded in tenths: 1000 and 333 give 333 tenths, shown as
// 33.3%. An empty member shows 100.0%.
std::string lhaRatio(uint64_t size, uint64_t packed) {
    if (size == 0) return "100.0%";
    uint64_t tenths = (packed * 1000 + size / 2) / size;
    return printed("%llu.%llu%%", ull(tenths / 10), ull(tenths % 10));
}

// Packed size per original size, three decimals.
std::string arjRatio(uint64_t size, uint64_t packed) {
    if (size == 0) return "0.000";
    // Rounded in thousandths: size 1000 with packed 333 gives 0.333, and a member that doubled
    // gives 2.000.
    uint64_t thousandths = (packed * 1000 + size / 2) / size;
    return printed("%llu.%03llu", ull(thousandths / 1000), ull(thousandths % 1000));
}

// Month-day-year order. lhaDate uses year-month-day and rarDate day-month-year, all with two-digit
// years.
std::string pkDate(const LocalTime& t) {
    return printed("%02d-%02d-%02d", t.month, t.day, year2(t.year));
}
std::string lhaDate(const LocalTime& t) {
    return printed("%02d-%02d-%02d", year2(t.year), t.month, t.day);
}
std::string rarDate(const LocalTime& t) {
    return printed("%02d-%02d-%02d", t.day, t.month, year2(t.year));
}

// Shows 'h' for hidden (0x02), 's' for system (0x04), and 'w' when the read-only bit 0x01 is
// clear. The fourth position always stays '-'.
std::string pkAttributes(const Member& m) {
    std::string a = "----";
    if (m.attributes & 0x02) a[0] = 'h';
    if (m.attributes & 0x04) a[1] = 's';
    if (!(m.attributes & 0x01)) a[2] = 'w';
    return a;
}

// Shows archive 0x20, system 0x04 and hidden 0x02, and 'w' when read-only 0x01 is clear.
std::string lhaAttributes(const Member& m) {
    std::string a = "----";
    if (m.attributes & 0x20) a[0] = 'a';
    if (m.attributes & 0x04) a[1] = 's';
    if (m.attributes & 0x02) a[2] = 'h';
    if (!(m.attributes & 0x01)) a[3] = 'w';
    return a;
}

// Five fixed positions: R, H and S from bits 0x01, 0x02 and 0x04, '*' for an encrypted member, and
// A from bit 0x20. An unset position shows '.'.
std::string rarAttributes(const Member& m) {
    std::string a = ".....";
    if (m.attributes & 0x01) a[0] = 'R';
    if (m.attributes & 0x02) a[1] = 'H';
    if (m.attributes & 0x04) a[2] = 'S';
    if (m.encrypted) a[3] = '*';
    if (m.attributes & 0x20) a[4] = 'A';
    return a;
}

// The nine permission bits, from 0400 down to 0001, map to positions 1 to 9, and each clear bit
// blanks its letter, so mode 0644 gives -rw-r--r--. The leading type character is always '-'.
std::string tarMode(uint32_t mode) {
    std::string s = "-rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        if (!(mode & (0400u >> i))) s[size_t(1 + i)] = '-';
    return s;
}

const char* monthName(int month) {
    static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month outside 1..12 shows as "Jan" instead of indexing past the table.
    return (month >= 1 && month <= 12) ? kNames[month - 1] : "Jan";
}

// Sums of original and packed sizes, plus the member count, for the totals lines.
struct Totals {
    uint64_t size = 0, packed = 0;
    size_t count = 0;
    explicit Totals(const std::vector<Member>& members) {
        for (const Member& m : members) {
            size += m.size;
            packed += m.packed;
        }
        count = members.size();
    }
};

std::string pkunzip(const std::string& archive, const std::vector<Member>& members) {
    std::string s = "Searching ZIP: " + headingName(archive) + "\r\n\r\n";
    s += " Length  Method   Size  Ratio   Date    Time    CRC-32  Attr  Name\r\n";
    s += " ------  ------   ----  -----   ----    ----    ------  ----  ----\r\n";
    for (const Member& m : members)
        s += printed("%7llu  %-8s %7llu %4s  %s  %02d:%02d  %08x %s  %s\r\n", ull(m.size),
                     m.method.c_str(), ull(m.packed), pkRatio(m.size, m.packed).c_str(),
                     pkDate(m.time).c_str(), m.time.hour, m.time.minute, m.crc,
                     pkAttributes(m).c_str(), consoleName(m.name).c_str());
    Totals t(members);
    s += " ------          ------  ---                                  -------\r\n";
    s += printed("%7llu          %7llu %4s                                  %7llu\r\n", ull(t.size),
                 ull(t.packed), pkRatio(t.size, t.packed).c_str(), ull(t.count));
    return s;
}

// Each member line goes through guardRule before its CR LF is added. The same rule string both
// opens and closes the member block.
std::string lha(const std::string& archive, const std::vector<Member>& members) {
    std::string s = " Listing of archive : " + headingName(archive) + "\r\n\r\n";
    s += "  Name          Original    Packed  Ratio   Date     Time    Attr Type  CRC\r\n";
    const char* rule =
        "--------------  --------  -------- ------ -------- -------- ---- ----- ----\r\n";
    s += rule;
    for (const Member& m : members) {
        std::string line = printed("%-14s %9llu %9llu %6s %s %02d:%02d:%02d %s %s %04X",
                                   consoleName(m.name).c_str(), ull(m.size), ull(m.packed),
                                   lhaRatio(m.size, m.packed).c_str(), lhaDate(m.time).c_str(),
                                   m.time.hour, m.time.minute, m.time.second,
                                   lhaAttributes(m).c_str(), m.method.c_str(), m.crc & 0xFFFF);
        guardRule(line);
        s += line + "\r\n";
    }
    s += rule;
    Totals t(members);
    // The singular gets a blank instead of 's', so "file " and "files" keep the columns after them
    // aligned.
    s += printed("%5llu file%s    %9llu %9llu %6s\r\n", ull(t.count), t.count == 1 ? " " : "s",
                 ull(t.size), ull(t.packed), lhaRatio(t.size, t.packed).c_str());
    return s;
}

// A leading blank on each line and a full-width rule of dashes. The totals line starts with the
// member count.
std::string rar(const std::string& archive, const std::vector<Member>& members) {
    std::string s = "\r\nArchive " + headingName(archive) + "\r\n\r\n";
    s += " Name             Size    Packed Ratio   Date    Time   Attr\r\n";
    const char* rule = "-------------------------------------------------------------\r\n";
    s += rule;
    for (const Member& m : members) {
        std::string line =
            printed(" %-14s %9llu %9llu %4s  %s %02d:%02d  %s", consoleName(m.name).c_str(),
                    ull(m.size), ull(m.packed), rarRatio(m.size, m.packed).c_str(),
                    rarDate(m.time).c_str(), m.time.hour, m.time.minute, rarAttributes(m).c_str());
        guardRule(line);
        s += line + "\r\n";
    }
    s += rule;
    Totals t(members);
    s += printed(" %5llu          %9llu %9llu %4s\r\n", ull(t.count), ull(t.size), ull(t.packed),
                 rarRatio(t.size, t.packed).c_str());
    return s;
}

std::string arj(const std::string& archive, const std::vector<Member>& members) {
    // The closing rule covers only the first four columns, matching the totals line, which has no
    // date, CRC, attributes or method.
    std::string s = "Processing archive: " + headingName(archive) + "\r\n";
    s += "Filename       Original Compressed Ratio DateTime modified CRC-32   Attr Method\r\n";
    const char* rule = "------------ ---------- ---------- ----- ----------------- -------- ---- "
                       "------\r\n";
    s += rule;
    for (const Member& m : members) {
        // The date uses lhaDate's year-month-day form and the attributes use the LHA letters.
        std::string line = printed("%-12s %10llu %10llu %5s %s %02d:%02d:%02d %08X %s %s",
                                   consoleName(m.name).c_str(), ull(m.size), ull(m.packed),
                                   arjRatio(m.size, m.packed).c_str(), lhaDate(m.time).c_str(),
                                   m.time.hour, m.time.minute, m.time.second, m.crc,
                                   lhaAttributes(m).c_str(), m.method.c_str());
        guardRule(line);
        s += line + "\r\n";
    }
    s += "------------ ---------- ---------- -----\r\n";
    Totals t(members);
    s += printed("%6llu files %10llu %10llu %5s\r\n", ull(t.count), ull(t.size), ull(t.packed),
                 arjRatio(t.size, t.packed).c_str());
    return s;
}

// No heading, rule or totals: one line per member with mode, uid/gid, size, month name, day, time,
// four-digit year and name.
std::string tar(const std::vector<Member>& members) {
    std::string s;
    for (const Member& m : members)
        s += printed("%s %lld/%lld %9llu %s %2d %02d:%02d %04d %s\r\n", tarMode(m.mode).c_str(),
                     (long long)m.uid, (long long)m.gid, ull(m.size), monthName(m.time.month),
                     m.time.day, m.time.hour, m.time.minute, m.time.year,
                     consoleName(m.name).c_str());
    return s;
}

// Day, month name and two-digit year, so 7 March 2024 gives 07-Mar-24.
std::string arcDate(const LocalTime& t) {
    return printed("%02d-%s-%02d", t.day, monthName(t.month), year2(t.year));
}

// The member lines of these layouts end at a line with dashes in columns 1 to 4.
void guardShortRule(std::string& line) {
    // Only dashes in columns 1 to 4 matter, and column 1 then becomes '?'. Lines under five
    // characters are left alone.
    if (line.size() >= 5 && line.compare(1, 4, "----") == 0) line[1] = '?';
}

std::string pkxarc(const std::string& archive, const std::vector<Member>& members) {
    // The stowage column carries the method name and SF is the pkRatio saving. The CRC shows its
    // low 16 bits in hex.
    std::string s = "Archive: " + headingName(archive) + "\r\n\r\n";
    s += "Name          Length    Stowage   Size now   SF   Date       Time    CRC\r\n";
    const char* rule = "------------  --------  --------  --------  ----  ---------  ------  ----\r\n";
    s += rule;
    for (const Member& m : members) {
        // The name is the line's first word: an empty one would shift every column.
        std::string name = m.name.empty() ? "?" : consoleName(m.name);
        std::string line = printed("%-12s  %8llu  %-8s  %8llu  %4s  %s  %02d:%02d   %04x",
                                   name.c_str(), ull(m.size), m.method.c_str(), ull(m.packed),
                                   pkRatio(m.size, m.packed).c_str(), arcDate(m.time).c_str(),
                                   m.time.hour, m.time.minute, m.crc & 0xFFFF);
        guardShortRule(line);
        s += line + "\r\n";
    }
    s += rule;
    Totals t(members);
    s += printed("Total %6llu  %8llu            %8llu  %4s\r\n", ull(t.count), ull(t.size),
                 ull(t.packed), pkRatio(t.size, t.packed).c_str());
    return s;
}

std::string zooListing(const std::string& archive, const std::vector<Member>& members) {
    // CF is the pkRatio saving and the date is day, month name and two-digit year. Member lines
    // here are not passed through either guard.
    std::string s = "Archive " + headingName(archive) + ":\r\n";
    s += "Length    CF  Size Now  Date      Time\r\n";
    const char* rule = "--------  --- --------  --------- --------\r\n";
    s += rule;
    for (const Member& m : members)
        s += printed("%8llu  %3s %8llu  %2d %s %02d %02d:%02d:%02d   %s\r\n", ull(m.size),
                     pkRatio(m.size, m.packed).c_str(), ull(m.packed), m.time.day,
                     monthName(m.time.month), year2(m.time.year), m.time.hour, m.time.minute,
                     m.time.second, consoleName(m.name).c_str());
    s += rule;
    Totals t(members);
    // Unlike the LHA totals, the singular here simply drops the 's'.
    s += printed("%8llu  %3s %8llu  %5llu file%s\r\n", ull(t.size),
                 pkRatio(t.size, t.packed).c_str(), ull(t.packed), ull(t.count),
                 t.count == 1 ? "" : "s");
    return s;
}
} // namespace

std::string uniformName(const std::string& name) {
    // Only control characters and DEL become '?' and blanks stay. TAB is itself a control
    // character, so a name can never add a field to a uniform line.
    std::string s = name;
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return s;
}

std::string consoleName(const std::string& name) {
    // The name is one word of its line: an empty one would shift every column after it.
    if (name.empty()) return "?";
    std::string s = name;
    // Blanks (0x20) are replaced too, unlike in uniformName, so the name is always one word.
    for (char& c : s)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) c = '?';
    return s;
}

std::string consoleListing(Layout layout, const std::string& archive,
                           const std::vector<Member>& members) {
    // Each enumerator has its own builder. A value outside the enum falls through to an empty
    // string.
    switch (layout) {
    case Layout::Pkunzip:
        return pkunzip(archive, members);
    case Layout::Lha:
        return lha(archive, members);
    case Layout::Rar:
        return rar(archive, members);
    case Layout::Tar:
        return tar(members);
    case Layout::Arj:
        return arj(archive, members);
    case Layout::Pkxarc:
        return pkxarc(archive, members);
    case Layout::Zoo:
        return zooListing(archive, members);
    }
    return {};
}

namespace {

std::string uniformLine(UniformStyle style, const Member& m) {
    // Each line holds name, size, packed size, ratio, date and time, each followed by a tab, then
    // LF. Arc, Zoo and Zip print the time without seconds.
    if (style == UniformStyle::Arc)
        return printed("%s\t%llu\t%llu\t%s\t%s\t%02d:%02d\t\n", uniformName(m.name).c_str(),
                       ull(m.size), ull(m.packed), pkRatio(m.size, m.packed).c_str(),
                       arcDate(m.time).c_str(), m.time.hour, m.time.minute);
    // The Zoo date is day.month.two-digit-year with an unpadded day, so 7 March 2024 gives
    // 7.03.24.
    if (style == UniformStyle::Zoo)
        return printed("%s\t%llu\t%llu\t%s\t%d.%02d.%02d\t%02d:%02d\t\n",
                       uniformName(m.name.substr(m.name.find_last_of('/') + 1)).c_str(),
                       ull(m.size), ull(m.packed), pkRatio(m.size, m.packed).c_str(), m.time.day,
                       m.time.month, year2(m.time.year), m.time.hour, m.time.minute);
    if (style == UniformStyle::Zip)
        return printed("%s\t%llu\t%llu\t%s\t%s\t%02d:%02d\t\n", uniformName(m.name).c_str(),
                       ull(m.size), ull(m.packed), pkRatio(m.size, m.packed).c_str(),
                       pkDate(m.time).c_str(), m.time.hour, m.time.minute);
    // Lzh and Arj share this form, which has seconds and uses lhaDate. Only the ratio differs:
    // arjRatio for Arj, lhaRatio otherwise.
    return printed("%s\t%llu\t%llu\t%s\t%s\t%02d:%02d:%02d\t\n", uniformName(m.name).c_str(),
                   ull(m.size), ull(m.packed),
                   (style == UniformStyle::Arj ? arjRatio : lhaRatio)(m.size, m.packed).c_str(),
                   lhaDate(m.time).c_str(), m.time.hour, m.time.minute, m.time.second);
}

} // namespace

std::string uniformListing(UniformStyle style, const std::vector<Member>& members) {
    std::string listing;
    for (const Member& m : members)
        listing += uniformLine(style, m);
    return listing;
}

size_t writeUniformListing(UniformStyle style, const std::vector<Member>& members, char* out,
                           size_t capacity) {
    // With no buffer, or no room even for the NUL, nothing is written and 0 is returned.
    if (!out || capacity == 0) return 0;
    size_t used = 0;
    for (const Member& m : members) {
        std::string line = uniformLine(style, m);
        // A line is copied only if it still leaves a byte for the NUL. With capacity 10 and
        // nothing used, a 9-byte line fits but a 10-byte one ends the listing. All later members
        // are dropped, so only whole lines appear.
        if (line.size() >= capacity - used) break;
        std::memcpy(out + used, line.data(), line.size());
        used += line.size();
    }
    // used is always below capacity here, so the terminator is in bounds.
    out[used] = '\0';
    return used;
}

} // namespace packers
