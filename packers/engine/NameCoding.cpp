/*
 * Converts member names between stored bytes and Unicode code points, and through them between an
 * archive's encoding and the ANSI code page. UTF-8 is handled here by hand. Code pages go to the
 * Windows conversion functions or, elsewhere, to iconv with page names built from hostAnsi and
 * hostOem. Every conversion passes through a std::u32string: decodeName fills it and encodeName
 * writes it out. ansiName, storedName and oemOrUtf8 chain the two.
 */
#include "NameCoding.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#endif

namespace packers {

namespace {

// The length is chosen by range: U+20AC, which is at least 0x800 and below 0x10000, becomes the
// three bytes E2 82 AC. Values are encoded as given, without checks.
void appendUtf8(std::string& s, char32_t c) {
    if (c < 0x80) {
        s.push_back(char(c));
    } else if (c < 0x800) {
        s.push_back(char(0xC0 | c >> 6));
        s.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        s.push_back(char(0xE0 | c >> 12));
        s.push_back(char(0x80 | (c >> 6 & 0x3F)));
        s.push_back(char(0x80 | (c & 0x3F)));
    } else {
        s.push_back(char(0xF0 | c >> 18));
        s.push_back(char(0x80 | (c >> 12 & 0x3F)));
        s.push_back(char(0x80 | (c >> 6 & 0x3F)));
        s.push_back(char(0x80 | (c & 0x3F)));
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool decodeUtf8(std::string_view s, std::u32string& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte fixes the length: 0xxxxxxx one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four; anything else, a stray continuation byte included, is invalid.
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; k < n; ++k) {
            auto t = static_cast<unsigned char>(s[i + k]);
            // Each following byte must be 10xxxxxx and adds six bits.
            if ((t >> 6) != 2) return false;
            c = c << 6 | (t & 0x3F);
        }
        // The smallest value each length may carry: 0xC3 0xA9 gives 0xE9 and passes, while 0xC0
        // 0x80 gives 0, an overlong form, and fails.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        out.push_back(c);
        i += n;
    }
    return true;
}

#ifdef _WIN32

UINT pageOf(NameEncoding encoding) {
    return encoding == NameEncoding::Oem ? CP_OEMCP : CP_ACP;
}

void decodePage(std::string_view s, NameEncoding encoding, std::u32string& out) {
    out.clear();
    if (s.empty()) return;
    // The first call measures the UTF-16 length and the second converts; a failed measure leaves
    // an empty result.
    int n = MultiByteToWideChar(pageOf(encoding), 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(pageOf(encoding), 0, s.data(), int(s.size()), w.data(), n);
    for (size_t i = 0; i < w.size(); ++i) {
        char32_t c = char16_t(w[i]);
        // A high surrogate followed by a low one joins into one code point; an unpaired surrogate
        // goes out as its own value.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < w.size() && w[i + 1] >= 0xDC00 &&
            w[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (char16_t(w[++i]) - 0xDC00);
        out.push_back(c);
    }
}

std::string encodePage(std::u32string_view name, NameEncoding encoding, bool& exact) {
    std::wstring w;
    for (char32_t c : name) {
        // Code points above 0xFFFF are split into a UTF-16 surrogate pair.
        if (c >= 0x10000) {
            w.push_back(wchar_t(0xD800 + ((c - 0x10000) >> 10)));
            w.push_back(wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            w.push_back(wchar_t(c));
        }
    }
    if (w.empty()) return {};
    BOOL usedDefault = FALSE;
    UINT page = pageOf(encoding);
    // With best-fit mapping off, a missing character becomes '?' and sets usedDefault instead of
    // turning into a lookalike.
    int n = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, w.data(), int(w.size()), nullptr, 0,
                                "?", &usedDefault);
    std::string s(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, w.data(), int(w.size()), s.data(), n, "?",
                            &usedDefault);
    exact = !usedDefault;
    return s;
}

#else

// The pages named to iconv where there is no Windows; setHostCodePages changes them.
unsigned hostAnsi = 1252, hostOem = 437;

std::string pageName(NameEncoding encoding) {
    char name[16];
    std::snprintf(name, sizeof name, "CP%u", encoding == NameEncoding::Oem ? hostOem : hostAnsi);
    return name;
}

class Converter {
  public:
    // A failed iconv_open leaves cd_ at iconv_t(-1), which ok() tests and the destructor skips.
    Converter(const std::string& to, const std::string& from)
        : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != iconv_t(-1); }
    // Converts [in, in + n); answers the bytes consumed, 0 when the input is not valid.
    size_t run(const char* in, size_t n, char* out, size_t& outLeft) {
        // Resetting the shift state first makes each call independent of what was converted
        // before.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        size_t left = n;
        size_t r = iconv(cd_, &src, &left, &out, &outLeft);
        // Only an invalid or incomplete sequence with no byte consumed counts as failure; any
        // other outcome answers the bytes taken.
        if (r == size_t(-1) && (errno == EILSEQ || errno == EINVAL) && left == n) return 0;
        return n - left;
    }

  private:
    iconv_t cd_;
};

void decodePage(std::string_view s, NameEncoding encoding, std::u32string& out) {
    out.clear();
    Converter cv("UTF-32LE", pageName(encoding));
    for (size_t i = 0; i < s.size();) {
        char buffer[8];
        size_t room = sizeof buffer;
        // One character at a time: a double-byte page's lead byte takes two.
        size_t used = 0;
        if (cv.ok()) {
            // A byte that converts alone is one character; otherwise it and the next byte are
            // tried as a double-byte pair.
            used = cv.run(s.data() + i, 1, buffer, room);
            if (used == 0 && i + 1 < s.size()) {
                room = sizeof buffer;
                used = cv.run(s.data() + i, 2, buffer, room);
            }
        }
        // Success means exactly one UTF-32 unit, four bytes, was written; anything else keeps the
        // first byte as its value and moves on by one.
        if (used == 0 || room != sizeof buffer - 4) {
            out.push_back(static_cast<unsigned char>(s[i])); // undefined: kept as its value
            ++i;
            continue;
        }
        auto* b = reinterpret_cast<unsigned char*>(buffer);
        // The four bytes are assembled little-endian, as the "UTF-32LE" conversion delivers them.
        out.push_back(char32_t(b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24));
        i += used;
    }
}

std::string encodePage(std::u32string_view name, NameEncoding encoding, bool& exact) {
    exact = true;
    std::string s;
    Converter cv(pageName(encoding), "UTF-32LE");
    for (char32_t c : name) {
        // Each code point goes to iconv as its four little-endian bytes.
        char in[4] = {char(c & 0xFF), char(c >> 8 & 0xFF), char(c >> 16 & 0xFF), char(c >> 24)};
        char buffer[8];
        size_t room = sizeof buffer;
        // Only when the converter exists and consumes all four bytes is the character written;
        // otherwise it becomes '?' and exact drops to false.
        if (cv.ok() && cv.run(in, 4, buffer, room) == 4) {
            s.append(buffer, sizeof buffer - room);
        } else {
            s.push_back('?');
            exact = false;
        }
    }
    return s;
}

#endif

} // namespace

bool isValidUtf8(std::string_view text) {
    std::u32string ignored;
    return decodeUtf8(text, ignored);
}

bool decodeName(std::string_view stored, NameEncoding encoding, std::u32string& out) {
    // Code-page decoding can't fail, since undefined bytes keep their values; only UTF-8 answers
    // false.
    if (encoding == NameEncoding::Utf8) return decodeUtf8(stored, out);
    decodePage(stored, encoding, out);
    return true;
}

std::string encodeName(std::u32string_view name, NameEncoding encoding, bool* exact) {
    bool all = true;
    std::string s;
    if (encoding == NameEncoding::Utf8) {
        for (char32_t c : name)
            appendUtf8(s, c);
    } else {
        s = encodePage(name, encoding, all);
    }
    if (exact) *exact = all;
    return s;
}

std::string ansiName(std::string_view stored, NameEncoding encoding) {
    // Plain ASCII is the same in every encoding here.
    bool ascii = true;
    for (char c : stored)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    // Example: "readme.txt" comes back unchanged in any encoding, as does every name already in
    // ANSI.
    if (ascii || encoding == NameEncoding::Ansi) return std::string(stored);
    std::u32string wide;
    // decodeName fails only for invalid UTF-8, which is then read byte by byte as OEM text.
    if (!decodeName(stored, encoding, wide)) decodeName(stored, NameEncoding::Oem, wide);
    return encodeName(wide, NameEncoding::Ansi);
}

std::string storedName(std::string_view ansi, NameEncoding encoding, bool* exact) {
    std::u32string wide;
    // The caller's text is in ANSI, whose decoding can't fail.
    decodeName(ansi, NameEncoding::Ansi, wide);
    return encodeName(wide, encoding, exact);
}

std::string oemOrUtf8(std::string_view ansi, bool& utf8) {
    bool exact = true;
    std::string oem = storedName(ansi, NameEncoding::Oem, &exact);
    // utf8 is true exactly when the OEM page lacked a character; the name is then encoded as
    // UTF-8, which holds every code point.
    utf8 = !exact;
    return exact ? oem : storedName(ansi, NameEncoding::Utf8);
}

unsigned hostOemCodePage() {
#ifdef _WIN32
    return GetOEMCP();
#else
    return hostOem;
#endif
}

void setHostCodePages(unsigned ansi, unsigned oem) {
#ifdef _WIN32
    (void)ansi;
    (void)oem;
#else
    hostAnsi = ansi;
    hostOem = oem;
#endif
}

} // namespace packers
