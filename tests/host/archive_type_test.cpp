// Archive type detection: by extension, then by the ZIP end probe and the scan of the first
// 32,768 bytes.
#include "ArchiveType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

using kopra::archiveTypeByContent;
using kopra::archiveTypeByExtension;
using kopra::archiveTypeName;
using Bytes = std::vector<uint8_t>;

// Filler that forms none of the marks.
Bytes filler(size_t size) {
    // Every byte is '.', so no 0x1A, "PK" or other mark can appear by chance. The only marks a
    // case has are the ones it writes itself.
    return Bytes(size, '.');
}

// Overwrites the bytes from `at` onward without growing the vector, so `at` plus the mark's length
// must stay within the size. The bytes come in by value, so many cases can share one base and each
// gets its own altered copy.
Bytes with(Bytes bytes, size_t at, std::string_view mark) {
    std::copy(mark.begin(), mark.end(), bytes.begin() + at);
    return bytes;
}

// Least significant byte first: 50 becomes 0x32,0,0,0 at at..at+3.
void putLittleEndian32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

// An ARC member header at `at`: mark 0x1A, method byte, 13-byte name field, then the
// compressed size that the probe compares with the file size.
Bytes withArcHeader(Bytes bytes, size_t at, uint8_t method, std::string_view name,
                    uint32_t storedSize) {
    // The header covers at..at+18: mark, method, name field at+2..at+14, and size at+15..at+18.
    bytes[at] = 0x1A;
    bytes[at + 1] = method;
    // Names shorter than 13 bytes are padded with NULs. A 13-byte name fills the field with no
    // NUL, and a longer name is cut to 13.
    for (size_t i = 0; i < 13; ++i)
        bytes[at + 2 + i] = i < name.size() ? name[i] : 0;
    putLittleEndian32(bytes, at + 15, storedSize);
    return bytes;
}

// Shrinking drops the tail, so a header written near the end can be made to run past the data.
Bytes cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// Detection from the bytes alone: no file name is involved, so extensions play no part.
int detect(const Bytes& bytes) {
    common::MemorySource source(bytes);
    return archiveTypeByContent(source);
}

TEST(ArchiveTypeName, CodesAndOutOfRange) {
    const char* expected[] = {"", "LZH", "ARC", "ARJ", "ZIP", "RAR", "TAR", "ZOO", ""};
    // The table is indexed by code 0..8. Codes 1..7 have names, while 0, 8 and anything outside
    // give the empty string.
    for (int code = 0; code <= 8; ++code)
        EXPECT_STREQ(archiveTypeName(code), expected[code]);
    EXPECT_STREQ(archiveTypeName(-1), "");
    EXPECT_STREQ(archiveTypeName(1000), "");
}

TEST(ArchiveTypeByExtension, TextAfterLastDot) {
    struct Case {
        const char* name;
        int expected;
    } cases[] = {
        {"ARCHIVE.ZIP", kopra::kTypeZIP},
        {"archive.zip", kopra::kTypeZIP}, // case ignored
        {"Archive.Lzh", kopra::kTypeLZH},
        {"A.B.LZH", kopra::kTypeLZH}, // only the last dot counts
        {"A.LZH.B", kopra::kTypeNone},
        {"X.TAR", kopra::kTypeTAR}, // TAR only ever by extension
        {"x.arc", kopra::kTypeARC},
        {"x.arj", kopra::kTypeARJ},
        {"x.rar", kopra::kTypeRAR},
        {"x.zoo", kopra::kTypeZOO},
        {"C:\\DIR.ZIP\\NAME", kopra::kTypeNone}, // compares "ZIP\NAME"
        {"C:\\DIR\\NAME.ZIP", kopra::kTypeZIP},
        {"NAME.ZIPX", kopra::kTypeNone}, // whole text after the dot must match
        {"NAME.ZI", kopra::kTypeNone},
        {"NAME.", kopra::kTypeNone},
        {".ZOO", kopra::kTypeZOO},
        {"NAME", kopra::kTypeNone},
        {"", kopra::kTypeNone},
        {"NAME.ZIP ", kopra::kTypeNone}, // no trimming
    };
    // The streamed name labels a failure with the case that caused it.
    for (const Case& c : cases)
        EXPECT_EQ(archiveTypeByExtension(c.name), c.expected) << c.name;
}

TEST(ArchiveTypeByContent, EachMark) {
    // Each mark sits at offset 20 of 100 filler bytes, well inside the scanned part.
    const Bytes base = filler(100);
    struct Case {
        const char* what;
        Bytes bytes;
        int expected;
    } cases[] = {
        {"no mark", base, kopra::kTypeNone},
        {"LZH -lh5-", with(base, 20, "-lh5-"), kopra::kTypeLZH},
        {"LZH any method byte", with(base, 20, "-lh\xFF-"), kopra::kTypeLZH},
        {"LZH -lz5- is not", with(base, 20, "-lz5-"), kopra::kTypeNone},
        {"LZH without closing dash", with(base, 20, "-lh5x"), kopra::kTypeNone},
        {"text with -lh and a dash two on", with(base, 20, "see -lh -x"), kopra::kTypeLZH},
        {"ARC", withArcHeader(base, 20, 8, "A.TXT", 50), kopra::kTypeARC},
        {"ARJ", with(base, 20, "\x60\xEA"), kopra::kTypeARJ},
        {"ARJ bytes reversed", with(base, 20, "\xEA\x60"), kopra::kTypeNone},
        {"RAR", with(base, 20, "Rar!\x1A"), kopra::kTypeRAR},
        {"RAR without 0x1A", with(base, 20, "Rar! "), kopra::kTypeNone},
        {"ZOO: five bytes compared", with(base, 20, "ZOO 2"), kopra::kTypeZOO},
        {"ZOO 1 is not", with(base, 20, "ZOO 1.00"), kopra::kTypeNone},
        {"zoo lower case is not", with(base, 20, "zoo 2"), kopra::kTypeNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detect(c.bytes), c.expected) << c.what;
}

TEST(ArchiveTypeByContent, LowestPositionWins) {
    const Bytes base = filler(300);
    // When two marks are present, the one at the lower offset decides, whatever its type.
    EXPECT_EQ(detect(with(with(base, 100, "\x60\xEA"), 200, "-lh5-")), kopra::kTypeARJ);
    EXPECT_EQ(detect(with(with(base, 100, "-lh5-"), 200, "\x60\xEA")), kopra::kTypeLZH);
    EXPECT_EQ(detect(with(with(base, 110, "ZOO 2"), 100, "Rar!\x1A")), kopra::kTypeRAR);
    // The ARC header spans 150..168, so it neither overlaps nor follows the ZOO mark at 170.
    EXPECT_EQ(detect(with(withArcHeader(base, 150, 2, "B", 0), 170, "ZOO 2")), kopra::kTypeARC);
    EXPECT_EQ(detect(with(withArcHeader(base, 170, 2, "B", 0), 150, "ZOO 2")), kopra::kTypeZOO);
}

TEST(ArchiveTypeByContent, ArcProbeEdges) {
    // The header at 10 spans 10..28, and the file is 100 bytes long. That file size is the bound
    // the stored size is checked against.
    const Bytes base = filler(100);
    struct Case {
        const char* what;
        Bytes bytes;
        int expected;
    } cases[] = {
        {"method 1", withArcHeader(base, 10, 1, "A", 0), kopra::kTypeARC},
        {"method 9", withArcHeader(base, 10, 9, "A", 0), kopra::kTypeARC},
        {"method 0 (end of archive)", withArcHeader(base, 10, 0, "A", 0), kopra::kTypeNone},
        {"method 10", withArcHeader(base, 10, 10, "A", 0), kopra::kTypeNone},
        {"method 0x81 is negative", withArcHeader(base, 10, 0x81, "A", 0), kopra::kTypeNone},
        {"method 0xFF is negative", withArcHeader(base, 10, 0xFF, "A", 0), kopra::kTypeNone},
        {"stored size equals file size", withArcHeader(base, 10, 2, "A", 100), kopra::kTypeARC},
        {"stored size one past file size", withArcHeader(base, 10, 2, "A", 101), kopra::kTypeNone},
        {"stored size huge", withArcHeader(base, 10, 2, "A", 0xFFFFFFFF), kopra::kTypeNone},
        {"12-character name, NUL last of 13", withArcHeader(base, 10, 2, "ABCDEFGH.TXT", 0),
         kopra::kTypeARC},
        {"13 characters, no NUL", withArcHeader(base, 10, 2, "ABCDEFGHI.TXT", 0), kopra::kTypeNone},
        // A 0x1A inside a program's headers: no member name behind it.
        {"empty name", withArcHeader(base, 10, 1, "", 0), kopra::kTypeNone},
        {"control character in the name", withArcHeader(base, 10, 1, "A\x01", 0),
         kopra::kTypeNone},
        {"name of characters above 127", withArcHeader(base, 10, 1, "\x84.TXT", 0),
         kopra::kTypeARC},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detect(c.bytes), c.expected) << c.what;
}

TEST(ArchiveTypeByContent, ReadLimits) {
    // A position is scanned only if at least 11 bytes read start there. With 50 bytes that means
    // 0..39. With the 32,768-byte window it means 0..32,757.
    struct Case {
        const char* what;
        Bytes bytes;
        int expected;
    } cases[] = {
        {"49 bytes with a mark", with(filler(49), 0, "-lh5-"), kopra::kTypeNone},
        {"50 bytes, mark at 0", with(filler(50), 0, "-lh5-"), kopra::kTypeLZH},
        {"50 bytes, mark at 39", with(filler(50), 39, "\x60\xEA"), kopra::kTypeARJ},
        {"50 bytes, mark at 40 not scanned", with(filler(50), 40, "\x60\xEA"), kopra::kTypeNone},
        {"empty", Bytes{}, kopra::kTypeNone},
        // The name field and stored size of a header at 39 lie partly past the 50 bytes; those
        // bytes count as zero, so the name is ended and the size is 0.
        {"ARC header running past the end",
         cut(withArcHeader(filler(60), 39, 2, "ABCDEFGHIJKLM", 0xFFFFFFFF), 50), kopra::kTypeARC},
        {"mark at 32,757", with(filler(40000), 32757, "-lh5-"), kopra::kTypeLZH},
        {"mark at 32,758 not scanned", with(filler(40000), 32758, "-lh5-"), kopra::kTypeNone},
        {"mark past the window", with(filler(40000), 33000, "-lh5-"), kopra::kTypeNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detect(c.bytes), c.expected) << c.what;
}

TEST(ArchiveTypeByContent, BytesPastTheWindowCountAsZero) {
    // Stored size at 32,765..32,768: its top byte lies past the 32,768 bytes read.
    Bytes bytes = withArcHeader(filler(40000), 32750, 2, "A", 0);
    bytes[32768] = 0xFF;
    EXPECT_EQ(detect(bytes), kopra::kTypeARC);
    // This is the size's third byte, giving 0xFF << 16 = 16,711,680, far above the 40,000-byte
    // file. The probe then refuses it.
    bytes[32767] = 0xFF; // inside the window: now far more than the file size
    EXPECT_EQ(detect(bytes), kopra::kTypeNone);
}

// A self-extracting RAR archive: a program whose RAR marker often lies past the scan window.
TEST(ArchiveTypeByContent, RarBehindAProgram) {
    // The file starts with "MZ", the mark these cases use for a program. Only such files are
    // searched for the six-byte marker beyond the window.
    const Bytes program = with(filler(200000), 0, "MZ");
    const std::string marker = std::string("Rar!\x1A\x07", 6);
    struct Case {
        const char* what;
        Bytes bytes;
        int expected;
    } cases[] = {
        {"marker past the window", with(program, 99000, marker), kopra::kTypeRAR},
        {"marker across two reads", with(program, 65529, marker), kopra::kTypeRAR},
        {"not a program", with(filler(200000), 99000, marker), kopra::kTypeNone},
        {"only five bytes of the marker", with(program, 99000, "Rar!\x1A"), kopra::kTypeNone},
        {"a mark in the window wins", with(with(program, 99000, marker), 500, "\x60\xEA"),
         kopra::kTypeARJ},
        {"program headers that once passed for ARC",
         with(withArcHeader(program, 261, 1, "", 0x1000), 99000, marker), kopra::kTypeRAR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detect(c.bytes), c.expected) << c.what;
    Bytes far = with(filler((1 << 20) + 1000), 0, "MZ");
    EXPECT_EQ(detect(with(far, (1 << 20) - 100, marker)), kopra::kTypeRAR);
    // At (1 << 20) - 5 the six-byte marker's last byte lies at 1,048,576, one past the first MiB,
    // so it is not found.
    EXPECT_EQ(detect(with(far, (1 << 20) - 5, marker)), kopra::kTypeNone); // searched no further
}

// An end-of-central-directory record; with a comment it is longer than 22 bytes.
Bytes zipEndRecord(std::string_view comment) {
    // The 20 fixed bytes are the "PK" 5 6 signature, counts and sizes. The two-byte comment length
    // follows. Only its low byte is set, so comments longer than 255 bytes cannot be built.
    Bytes record = {'P', 'K', 5, 6, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    record.push_back(uint8_t(comment.size()));
    record.push_back(0);
    record.insert(record.end(), comment.begin(), comment.end());
    return record;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ArchiveTypeByContent, ZipEndProbe) {
    struct Case {
        const char* what;
        Bytes bytes;
        int expected;
    } cases[] = {
        {"end record without comment", concat(filler(100), zipEndRecord("")), kopra::kTypeZIP},
        {"probe skips the scan", concat(with(filler(100), 0, "\x60\xEA"), zipEndRecord("")),
         kopra::kTypeZIP},
        {"only PK is compared", with(filler(100), 78, "PKxx"), kopra::kTypeZIP},
        {"22 bytes: probe works below 50", zipEndRecord(""), kopra::kTypeZIP},
        {"21 bytes: no probe, too short to scan", with(filler(21), 0, "PK"), kopra::kTypeNone},
        {"end record with comment", concat(filler(100), zipEndRecord("made by hand")),
         kopra::kTypeNone},
        {"comment, and a scan mark", concat(with(filler(100), 5, "-lh0-"), zipEndRecord("c")),
         kopra::kTypeLZH},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detect(c.bytes), c.expected) << c.what;
}

// A source whose seeks can be made to fail, to check that failures give no type.
class FailingSeekSource final : public common::ByteSource {
  public:
    FailingSeekSource(const Bytes& bytes, bool failAll) : inner_(bytes), failAll_(failAll) {}
    size_t read(void* dst, size_t n) override { return inner_.read(dst, n); }
    // A seek to position 0 (the rewind) always fails. With failAll_ set, every seek fails.
    bool seek(uint64_t pos) override { return !failAll_ && pos != 0 ? inner_.seek(pos) : false; }
    uint64_t size() const override { return inner_.size(); }

  private:
    common::MemorySource inner_;
    bool failAll_;
};

TEST(ArchiveTypeByContent, FailedSeekGivesNone) {
    const Bytes zip = concat(with(filler(100), 0, "-lh5-"), zipEndRecord(""));
    FailingSeekSource rewindFails(zip, false);
    // Here only the rewind fails. The end probe needs no seek to 0 and still answers, but the scan
    // in the LZH case below cannot start, so it gives no type.
    EXPECT_EQ(archiveTypeByContent(rewindFails), kopra::kTypeZIP); // the probe still works
    FailingSeekSource allFail(zip, true);
    // With every seek failing, even the end record cannot be reached.
    EXPECT_EQ(archiveTypeByContent(allFail), kopra::kTypeNone);
    const Bytes lzh = with(filler(100), 0, "-lh5-");
    FailingSeekSource rewindFailsLzh(lzh, false);
    EXPECT_EQ(archiveTypeByContent(rewindFailsLzh), kopra::kTypeNone);
}

// Archives written by the real tools, renamed so that only their contents can tell.
struct RealArchiveCase {
    const char* tool;
    const char* command; // writes out.bin in the working directory
    int expected;
};

// Google Test uses this to name each parameter by its command in test output.
void PrintTo(const RealArchiveCase& c, std::ostream* os) {
    *os << c.command;
}

class RealArchives : public testing::TestWithParam<RealArchiveCase> {
  protected:
    void SetUp() override {
        // The directory is named after the process id so runs in parallel do not collide. It is
        // removed first so leftovers from an earlier run do not linger.
        dir_ = std::filesystem::temp_directory_path() /
               ("kopra_archive_type_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        for (const char* name : {"a.txt", "b.txt"})
            std::ofstream(dir_ / name) << name << "\r\n";
        // Fixed times keep the archives the same from run to run.
        ASSERT_TRUE(run("touch -d '2001-02-03 04:05:06' a.txt b.txt"));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static bool have(const char* tool) {
        // The shell's command -v exits 0 only when the tool is on the path. A missing tool skips
        // the case rather than failing it.
        return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
    }
    bool run(const std::string& command) {
        // Output is discarded. Success means the whole command line returned status 0.
        std::string line = "cd '" + dir_.string() + "' && (" + command + ") >/dev/null 2>&1";
        return std::system(line.c_str()) == 0;
    }
    int detectFile(const char* name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), {});
        // An empty result counts as a failure, but detection still runs on it.
        EXPECT_FALSE(bytes.empty()) << name;
        return detect(bytes);
    }

    std::filesystem::path dir_;
};

TEST_P(RealArchives, ByContent) {
    const RealArchiveCase& c = GetParam();
    // Skipping keeps the suite green on machines without the archivers.
    if (!have(c.tool)) GTEST_SKIP() << c.tool << " missing";
    ASSERT_TRUE(run(c.command)) << c.command;
    EXPECT_EQ(detectFile("out.bin"), c.expected) << c.command;
}

// Each case builds out.bin with a real tool. The name gives no hint, so detection depends on the
// content alone.
INSTANTIATE_TEST_SUITE_P(
    Tools, RealArchives,
    testing::Values(
        RealArchiveCase{"zip", "zip -q -X out.bin a.txt b.txt", kopra::kTypeZIP},
        RealArchiveCase{"7z", "7z a -tzip out.zip a.txt b.txt && mv out.zip out.bin",
                        kopra::kTypeZIP},
        RealArchiveCase{"arj", "arj a out.arj a.txt b.txt && mv out.arj out.bin", kopra::kTypeARJ},
        RealArchiveCase{"jlha", "jlha a out.lzh a.txt b.txt && mv out.lzh out.bin",
                        kopra::kTypeLZH},
        // TAR is known only by its extension.
        RealArchiveCase{"tar", "tar cf out.bin a.txt b.txt", kopra::kTypeNone},
        RealArchiveCase{"7z", "7z a -ttar out.tar a.txt b.txt && mv out.tar out.bin",
                        kopra::kTypeNone},
        // The comment moves the end record away from the last 22 bytes.
        RealArchiveCase{"zip", "echo comment | zip -q -X -z out.bin a.txt b.txt", kopra::kTypeNone},
        // A program stub before the archive: the header is found within the first 32,768
        // bytes, not beyond.
        RealArchiveCase{"arj",
                        "arj a out.arj a.txt && head -c 30000 /dev/zero > out.bin && "
                        "cat out.arj >> out.bin",
                        kopra::kTypeARJ},
        RealArchiveCase{"arj",
                        "arj a out.arj a.txt && head -c 40000 /dev/zero > out.bin && "
                        "cat out.arj >> out.bin",
                        kopra::kTypeNone}));

} // namespace
