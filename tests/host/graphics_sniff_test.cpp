// The sniff beside each reader: every format knows its own head and no other's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bmp.h"
#include "Gif.h"
#include "Pcx.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each entry pairs a name with its sniff function, so every head below is offered to every format.
struct Format {
    const char* name;
    mrd::SniffPicture sniff;
};
const Format kFormats[] = {{"BMP", mrd::sniffBmp}, {"GIF", mrd::sniffGif}, {"PCX", mrd::sniffPcx}};

TEST(PictureSniff, EachFormatKnowsItsOwnHeadOnly) {
    const struct {
        const char* what;
        Bytes head;
        const char* format; // the one format that claims it, or nullptr
    } cases[] = {
        {"BMP file header", {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0}, "BMP"},
        {"DIB file, 40-byte header", {40, 0, 0, 0, 2, 0, 0, 0}, "BMP"},
        {"DIB file, core header", {12, 0, 0, 0, 2, 0, 2, 0}, "BMP"},
        {"DIB file, 124-byte header", {124, 0, 0, 0}, "BMP"},
        {"GIF89a", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "GIF"},
        {"GIF of another version", {'G', 'I', 'F', '9', '9', 'z'}, "GIF"},
        {"PCX version 5, runs", {10, 5, 1, 8, 0, 0, 0, 0}, "PCX"},
        {"PCX version 0, raw", {10, 0, 0, 1}, "PCX"},
        {"PCX with an unknown version", {10, 9, 1, 8}, nullptr},
        {"PCX with no bits per pixel", {10, 5, 1, 0}, nullptr},
        {"nothing", {}, nullptr},
        {"one byte of each", {'B'}, nullptr},
        {"text", {'h', 'e', 'l', 'l', 'o'}, nullptr},
        {"DIB header of another size", {64, 0, 0, 0}, nullptr},
    };
    // Every head is tried by every format. Only the format named in the case may claim it, and
    // every other sniff must refuse it. So a 64-byte DIB header, a PCX of unknown version or with
    // no bits per pixel, and heads too short to judge are refused by all three.
    for (const auto& c : cases)
        for (const Format& f : kFormats) {
            // c.format is nullptr for heads that no format may claim, so claimed stays false for
            // all three.
            const bool claimed = c.format && std::string(c.format) == f.name;
            EXPECT_EQ(f.sniff(c.head), claimed) << c.what << " by " << f.name;
        }
}

} // namespace
