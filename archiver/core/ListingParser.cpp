#include "ListingParser.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string_view>

#include "AsciiCase.h"

namespace kopra {

namespace {

using std::string_view;

// The output buffer, written one whole line at a time so that it can always be ended after the
// last line that fit.
class LineWriter {
  public:
    LineWriter(char* out, size_t capacity) : out_(out), capacity_(capacity) {}

    // Writes the pieces and an LF if they fit with room left for the final NUL.
    bool line(std::initializer_list<string_view> pieces) {
        size_t length = 1;
        for (string_view piece : pieces)
            length += piece.size();
        if (length >= capacity_ - used_) return false;
        for (string_view piece : pieces) {
            std::memcpy(out_ + used_, piece.data(), piece.size());
            used_ += piece.size();
        }
        out_[used_++] = '\n';
        return true;
    }

    void finish() { out_[used_] = '\0'; }

  private:
    char* out_;
    size_t capacity_; // at least 1
    size_t used_ = 0; // always below capacity_
};

constexpr string_view kTab = "\t";

// The place where pattern first begins, or the end of the text.
const char* findOrEnd(const char* p, const char* pattern) {
    const char* found = std::strstr(p, pattern);
    return found ? found : p + std::strlen(p);
}

// The next LF at or after p, or the end of the text.
const char* nextLf(const char* p) {
    const char* found = std::strchr(p, '\n');
    return found ? found : p + std::strlen(p);
}

// Whether the characters from column `first` of the line hold the pattern. Never looks past the
// end of the text: a NUL differs from every pattern character and stops the comparison.
bool columnsHold(const char* line, size_t first, string_view pattern) {
    for (size_t i = 0; i < first; ++i)
        if (line[i] == '\0') return false;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (line[first + i] != pattern[i]) return false;
    return true;
}

// Characters that end a word of the slot parsers: blank, CR and the end of the text, not LF.
struct WordStops {
    bool table[256] = {};
    constexpr WordStops() { table[uint8_t(' ')] = table[uint8_t('\r')] = table[0] = true; }
};
constexpr WordStops kWordStops;

const char* skipBlanks(const char* p) {
    while (*p == ' ')
        ++p;
    return p;
}

// Reads words into the slots in order until all are filled or the text ends; a slot that is
// not reached keeps its value.
const char* readSlots(const char* p, std::string* slots, size_t count) {
    for (size_t i = 0; i < count && *p; ++i) {
        p = skipBlanks(p);
        const char* start = p;
        while (!kWordStops.table[uint8_t(*p)])
            ++p;
        slots[i].assign(start, size_t(p - start));
    }
    return p;
}

// 1 for "Jan" to 12 for "Dec" by the first three characters, case ignored; 0 for no match.
int monthNumber(string_view name) {
    static constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    if (name.size() < 3) return 0;
    for (int month = 0; month < 12; ++month)
        if (common::equalsIgnoringCase(name.substr(0, 3), string_view(kMonths + 3 * month, 3)))
            return month + 1;
    return 0;
}

// ".MM." with the month number as two digits (00 for an unknown month).
struct MonthPart {
    char text[4];
    explicit MonthPart(int month)
        : text{'.', char('0' + month / 10), char('0' + month % 10), '.'} {}
    string_view view() const { return {text, sizeof text}; }
};

// The C library's atoi on the year text (leading white space, optional sign, digits; no digits
// give 0; out of range gives the nearest 32-bit value), less 1900.
long long yearSince1900(const std::string& text) {
    const char* p = text.c_str();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value <= INT_MAX) value = value * 10 + (*p - '0');
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return value - 1900;
}

// Decimal text of a number, held in place.
struct DecimalText {
    char text[24];
    size_t start = sizeof text;
    explicit DecimalText(long long value) {
        unsigned long long magnitude = value < 0 ? 0ull - (unsigned long long)value : value;
        do {
            text[--start] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (value < 0) text[--start] = '-';
    }
    string_view view() const { return {text + start, sizeof text - start}; }
};

// The member lines lie between the first rule line (the first ten dashes) and the next line whose
// columns 2 to 11 are dashes. Words end only at a blank or the end of the text, so a line with
// fewer than six words borrows from the next; words after the sixth are dropped.
void parseSixColumn(const char* p, LineWriter& out) {
    p = nextLf(findOrEnd(p, "----------"));
    while (*p && !columnsHold(p + 1, 2, "----------")) {
        ++p;
        // The text ends with the LF of the line before: there is no further line.
        if (!*p) break;
        string_view words[6];
        for (string_view& word : words) {
            p = skipBlanks(p);
            size_t length = std::strcspn(p, " ");
            word = {p, length};
            p += length;
        }
        if (!out.line({words[0], kTab, words[1], kTab, words[2], kTab, words[3], kTab, words[4],
                       kTab, words[5], kTab}))
            break;
        p = nextLf(p);
    }
}

// Shared loop of the two parsers whose member lines end at a line with dashes from column 1.
template <size_t SlotCount, typename WriteLine>
void parseRuledSlots(const char* p, string_view closingRule, std::string (&slots)[SlotCount],
                     WriteLine writeLine) {
    p = nextLf(findOrEnd(p, "------"));
    while (*p && !columnsHold(p + 1, 1, closingRule)) {
        ++p;
        if (!*p) break;
        p = readSlots(p, slots, SlotCount);
        if (!writeLine()) break;
        p = nextLf(p);
    }
}

void parsePkunzip(const char* p, LineWriter& out, std::string (&s)[9]) {
    parseRuledSlots(p, "------", s, [&] {
        return out.line({s[8], kTab, s[0], kTab, s[2], kTab, s[3], kTab, s[4], kTab, s[5], kTab});
    });
}

void parsePkxarc(const char* p, LineWriter& out, std::string (&s)[8]) {
    parseRuledSlots(p, "----", s, [&] {
        return out.line({s[0], kTab, s[1], kTab, s[3], kTab, s[4], kTab, s[5], kTab, s[6], kTab});
    });
}

void parseZoo(const char* p, LineWriter& out, std::string (&s)[8]) {
    parseRuledSlots(p, "----", s, [&] {
        std::string& time = s[6];
        if (size_t colon = time.rfind(':'); colon != std::string::npos) time.resize(colon);
        std::string& nameSlot = s[7];
        if (size_t semicolon = nameSlot.rfind(';'); semicolon != std::string::npos)
            nameSlot.resize(semicolon);
        string_view name = nameSlot;
        if (size_t slash = name.rfind('/'); slash != string_view::npos)
            name.remove_prefix(slash + 1);
        MonthPart month(monthNumber(s[4]));
        return out.line({name, kTab, s[0], kTab, s[2], kTab, s[1], kTab, s[3], month.view(), s[5],
                         kTab, time, kTab});
    });
}

void parseTar(const char* p, LineWriter& out, std::string (&s)[8]) {
    while (*p) {
        // Steps over the LF that ended the line before, and over the first character of the
        // text on the first line.
        ++p;
        if (!*p) break;
        p = readSlots(p, s, 8);
        MonthPart month(monthNumber(s[3]));
        DecimalText year(yearSince1900(s[6]));
        if (!out.line({s[7], kTab, s[2], kTab, s[2], kTab, "100.0", kTab, s[4], month.view(),
                       year.view(), kTab, s[5], kTab}))
            break;
        p = nextLf(p);
    }
}

} // namespace

ListingSlots& sharedListingSlots() {
    static ListingSlots slots;
    return slots;
}

int parseListing(ListingFormat format, const char* raw, char* out, size_t capacity,
                 ListingSlots& slots) {
    if (out == nullptr || capacity == 0) return 0;
    LineWriter writer(out, capacity);
    const char* text = raw ? raw : "";
    try {
        switch (format) {
        case ListingFormat::SixColumn:
            parseSixColumn(text, writer);
            break;
        case ListingFormat::Pkunzip:
            parsePkunzip(text, writer, slots.pkunzip);
            break;
        case ListingFormat::Pkxarc:
            parsePkxarc(text, writer, slots.pkxarc);
            break;
        case ListingFormat::Zoo:
            parseZoo(text, writer, slots.zoo);
            break;
        case ListingFormat::Tar:
            parseTar(text, writer, slots.tar);
            break;
        }
    } catch (const std::bad_alloc&) {
        // A slot could not grow: the listing ends after the last whole line.
    }
    writer.finish();
    return 0;
}

} // namespace kopra
