// GIF and PCX files made by other programs (ImageMagick, netpbm, PIL), each compared pixel
// by pixel with what a decoder other than ours makes of the same file.
#include "Gif.h"
#include "Pcx.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "Errors.h"
#include "graphics_file_builders.h"

namespace {

using namespace pictest;
namespace fs = std::filesystem;

// Pixels lie row by row from the top, width × height of them. This is the order in which readPpm
// reads a P6 file and fromDib fills them in, so a decoded picture and the oracle's can be compared
// index by index.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
};

// Reads the whole file as raw bytes. A file that cannot be opened gives no bytes, which readPpm
// then rejects at its magic check.
Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A binary PPM with 8-bit samples.
std::optional<Picture> readPpm(const fs::path& path) {
    Bytes b = readFile(path);
    size_t i = 0;
    // Skips whitespace and whole '#' comment lines, then reads the decimal digits at i. With no
    // digit there it returns 0 and leaves i where it stopped.
    auto number = [&]() -> long {
        while (i < b.size() && (isspace(b[i]) || b[i] == '#')) {
            if (b[i] == '#')
                while (i < b.size() && b[i] != '\n')
                    ++i;
            else
                ++i;
        }
        long v = 0;
        while (i < b.size() && isdigit(b[i]))
            v = v * 10 + (b[i++] - '0');
        return v;
    };
    if (b.size() < 2 || b[0] != 'P' || b[1] != '6') return std::nullopt;
    i = 2;
    Picture p;
    p.width = int(number());
    p.height = int(number());
    // Only a maximum sample of 255 is accepted, so each sample is one byte.
    if (number() != 255) return std::nullopt;
    ++i; // the one whitespace byte before the samples
    // All samples must be present: a 97 × 61 picture needs 17751 bytes after the header. Bytes
    // after them are ignored.
    if (b.size() - i < size_t(p.width) * p.height * 3) return std::nullopt;
    for (size_t k = 0; k < size_t(p.width) * p.height; ++k, i += 3)
        p.pixels.push_back({b[i], b[i + 1], b[i + 2]});
    return p;
}

// Writes a single newline after 255, which is the one whitespace byte readPpm skips, then three
// bytes per pixel in row order.
void writePpm(const fs::path& path, const Picture& p) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << p.width << ' ' << p.height << "\n255\n";
    for (const Rgb& c : p.pixels)
        out << char(c.r) << char(c.g) << char(c.b);
}

// A picture of exactly `colours` colours: solid bands (long LZW strings and runs), noise and
// diagonal patterns. `set` picks another set of colours.
Picture sourcePicture(int width, int height, int colours, uint32_t set) {
    std::vector<Rgb> palette(static_cast<size_t>(colours));
    uint32_t seed = 2166136261u ^ set;
    // Steps a linear congruential generator and returns its top 8 bits, 0 to 255. These serve both
    // as colour channels and as noise indices, so equal arguments always give the same picture.
    auto next = [&] { return (seed = seed * 1664525 + 1013904223) >> 24; };
    for (Rgb& c : palette)
        c = {uint8_t(next()), uint8_t(next()), uint8_t(next())};
    // Two colours are always black and white, the table the PCX reader gives a 1-bit picture
    // whatever its file holds.
    if (colours == 2) palette = {{0, 0, 0}, {255, 255, 255}};
    Picture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned i;
            // Rows with y % 16 below 4 are solid bands of index y / 16 (y 33 gives index 2). The
            // left third of the other rows is noise and the rest a diagonal pattern. Every index
            // is taken modulo `colours`.
            if (y % 16 < 4)
                i = unsigned(y / 16);
            else if (x < width / 3)
                i = next();
            else
                i = unsigned(x * 3 + y * 5 + (x ^ y) / 4);
            p.pixels.push_back(palette[i % unsigned(colours)]);
        }
    // Every colour at least once, so the files hold exactly `colours` of them.
    for (int k = 0; k < colours && k < width * height; ++k)
        p.pixels[size_t(k)] = palette[size_t(k)];
    return p;
}

// Reads the DIB through colourAt from y 0 upward, the same order readPpm gives the oracle's
// pixels.
Picture fromDib(const mrd::Dib& dib) {
    Picture p{dib.header.width, dib.header.height, {}};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(colourAt(dib, x, y));
    return p;
}

// Asks the shell with `command -v`; std::system gives 0 only when the program was found.
bool have(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Searching resumes after the inserted text, so a replacement that contains `from` is not replaced
// again.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
    return s;
}

const std::string kPython = GRAPHICS_PYTHON;
// PIL as a decoder: the last frame, composed over the ones before it as GIF viewers do.
const std::string kPilDecode =
    kPython + " -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
              "im.seek(getattr(im, 'n_frames', 1) - 1); "
              "im.convert('RGB').save(sys.argv[2], 'PPM')\" {out} {ppm}";
// Wraps a Python statement that works on `im`, the picture opened from {src}, and saves to
// sys.argv[2], which is {out} once expand has filled in the placeholders.
std::string pilWrite(const std::string& statement) {
    return kPython + " -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); " +
           statement + "\" {src} {out}";
}

// Describes one file made by another program: the command that writes it, the decoder that judges
// it, and what our reader must return for it.
struct RealCase {
    const char* what;
    const char* suffix;
    int width, height, colours;
    std::string writer; // shell command: {src} {src2} {src3} are sources, {out} the file
    std::string oracle; // shell command: {out} to {ppm}; empty when `code` is expected
    // What our reader must return; only for 0 are the pixels compared with the oracle's.
    int code = 0;
    uint16_t bits = 0; // depth of the DIB when the file is read
    // A program the case needs besides convert and PIL; without it the case is skipped.
    const char* needs = "convert";
};

void PrintTo(const RealCase& c, std::ostream* os) {
    *os << c.what;
}

// Test names may hold only letters, digits and underscores. The suffix loses its dot and every
// other character becomes '_', so ".gif" with "ImageMagick, 2 colours" gives
// "gif_ImageMagick__2_colours".
std::string nameOf(const RealCase& c) {
    std::string name = std::string(c.suffix + 1) + "_" + c.what;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

class RealFiles : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealFiles, DecodeAsAnotherDecoderDoes) {
    const RealCase& c = GetParam();
    // convert is checked for every case as well as c.needs, and PIL below, so a missing tool skips
    // the case instead of failing it.
    for (const char* tool : {c.needs, "convert"})
        if (!have(tool)) GTEST_SKIP() << tool << " not installed";
    if (std::system((kPython + " -c 'import PIL' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "PIL not installed";

    // The process id and case name keep concurrent runs and cases apart; anything left under the
    // same name is removed first.
    const fs::path dir = fs::temp_directory_path() /
                         ("graphics_other_writers_" + std::to_string(::getpid()) + "_" + nameOf(c));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path src = dir / "src.ppm", src2 = dir / "src2.ppm", src3 = dir / "src3.ppm";
    const fs::path out = dir / (std::string("file") + c.suffix), ppm = dir / "oracle.ppm";
    writePpm(src, sourcePicture(c.width, c.height, c.colours, 1));
    // Only multi-frame writers use src2 and src3, drawn with other seeds than src. This is how
    // "frames with 400 colours together" joins 200 + 200 colours into one file.
    writePpm(src2, sourcePicture(50, 30, std::min(c.colours, 200), 2));
    writePpm(src3, sourcePicture(40, 40, std::min(c.colours, 8), 3));
    auto expand = [&](std::string cmd) {
        cmd = replaceAll(cmd, "{src}", src.string());
        cmd = replaceAll(cmd, "{src2}", src2.string());
        cmd = replaceAll(cmd, "{src3}", src3.string());
        cmd = replaceAll(cmd, "{out}", out.string());
        // Every command runs with its errors silenced; a failing ASSERT prints the expanded
        // command instead.
        return replaceAll(cmd, "{ppm}", ppm.string()) + " 2>/dev/null";
    };
    ASSERT_EQ(std::system(expand(c.writer).c_str()), 0) << expand(c.writer);

    const Bytes file = readFile(out);
    mrd::Dib dib;
    const bool gif = std::string(c.suffix) == ".gif";
    // The suffix alone picks the reader: ".gif" goes to readGif and anything else to readPcx.
    const mrd::ReadPicture reader = gif ? mrd::readGif : mrd::readPcx;
    const int code = readWith(reader, file, dib);
    ASSERT_EQ(code, c.code) << c.what;
    if (c.code == 0) {
        if (c.bits) {
            EXPECT_EQ(dib.header.bitCount, c.bits) << c.what;
        }
        // The oracle runs only after our reader succeeded, so cases expecting an error can leave
        // `oracle` empty.
        ASSERT_EQ(std::system(expand(c.oracle).c_str()), 0) << expand(c.oracle);
        auto oracle = readPpm(ppm);
        ASSERT_TRUE(oracle) << c.what;
        const Picture ours = fromDib(dib);
        ASSERT_EQ(ours.width, oracle->width);
        ASSERT_EQ(ours.height, oracle->height);
        size_t wrong = 0, first = 0;
        for (size_t i = 0; i < ours.pixels.size(); ++i)
            if (!(ours.pixels[i] == oracle->pixels[i]) && !wrong++) first = i;
        EXPECT_EQ(wrong, 0u) << c.what << ": first at x " << first % size_t(ours.width) << " y "
                             << first / size_t(ours.width);
    }
    // A failed ASSERT returns before this line and leaves the directory in place.
    fs::remove_all(dir);
}

const std::string kGifToPnm = "giftopnm {out} > {ppm}";
const std::string kPcxToPpm = "pcxtoppm {out} > {ppm}";
const std::string kImDecode = "convert {out} ppm:{ppm}";

// Each file is judged by a decoder other than its writer: PIL for ImageMagick's and netpbm's GIFs,
// giftopnm or convert for PIL's.
INSTANTIATE_TEST_SUITE_P(
    Gif, RealFiles,
    ::testing::Values(
        RealCase{"ImageMagick, 256 colours", ".gif", 301, 203, 256, "convert {src} {out}",
                 kPilDecode, 0, 8},
        RealCase{"ImageMagick, 16 colours, interlaced", ".gif", 97, 61, 16,
                 "convert {src} -interlace GIF {out}", kPilDecode, 0, 8},
        RealCase{"ImageMagick, 2 colours", ".gif", 97, 61, 2, "convert {src} {out}", kPilDecode, 0,
                 8},
        RealCase{"ImageMagick, 640 x 400, 256 colours", ".gif", 640, 400, 256,
                 "convert {src} {out}", kPilDecode, 0, 8},
        RealCase{"ImageMagick, frames at offsets with local tables", ".gif", 120, 80, 16,
                 "convert -dispose none -delay 10 {src} -page +10+7 {src2} -page +70+35 {src3} "
                 "{out}",
                 kPilDecode, 0, 8},
        RealCase{"ImageMagick, frames with 400 colours together", ".gif", 120, 80, 200,
                 "convert {src} {src2} {out}", "", mrd::ErrTooManyColours},
        RealCase{"netpbm, 256 colours", ".gif", 301, 203, 256, "ppmtogif {src} > {out}", kPilDecode,
                 0, 8, "ppmtogif"},
        RealCase{"netpbm, 7 colours, interlaced", ".gif", 97, 61, 7,
                 "ppmtogif -interlace {src} > {out}", kPilDecode, 0, 8, "ppmtogif"},
        RealCase{"PIL, 256 colours, interlaced", ".gif", 301, 203, 256,
                 pilWrite("im.convert('P', palette=Image.Palette.ADAPTIVE, colors=256)"
                          ".save(sys.argv[2], interlace=True)"),
                 kGifToPnm, 0, 8, "giftopnm"},
        RealCase{"PIL, 4 colours", ".gif", 97, 61, 4,
                 pilWrite("im.convert('P', palette=Image.Palette.ADAPTIVE, colors=4)"
                          ".save(sys.argv[2], interlace=False)"),
                 kImDecode, 0, 8}),
    [](const auto& info) { return nameOf(info.param); });

// The bits column is the DIB depth the reader picks: 1 for a single 1-bit plane, 4 for up to 4
// bits per pixel, 8 beyond that. The true-colour files must fail with ErrTooManyColours.
INSTANTIATE_TEST_SUITE_P(
    Pcx, RealFiles,
    ::testing::Values(
        RealCase{"netpbm, black and white: 1 plane of 1 bit", ".pcx", 97, 61, 2,
                 "ppmtopcx {src} > {out}", kPilDecode, 0, 1, "ppmtopcx"},
        RealCase{"netpbm, 4 colours: 2 planes of 1 bit", ".pcx", 97, 61, 4,
                 "ppmtopcx {src} > {out}", kPilDecode, 0, 4, "ppmtopcx"},
        RealCase{"netpbm, 4 colours packed: 1 plane of 2 bits", ".pcx", 97, 61, 4,
                 "ppmtopcx -packed {src} > {out}", kPcxToPpm, 0, 4, "ppmtopcx"},
        RealCase{"netpbm, 8 colours: 3 planes of 1 bit", ".pcx", 97, 61, 8,
                 "ppmtopcx {src} > {out}", kPcxToPpm, 0, 4, "ppmtopcx"},
        RealCase{"netpbm, 8 colours packed: 1 plane of 4 bits", ".pcx", 97, 61, 8,
                 "ppmtopcx -packed {src} > {out}", kPcxToPpm, 0, 4, "ppmtopcx"},
        RealCase{"netpbm, 16 colours: 4 planes of 1 bit", ".pcx", 301, 203, 16,
                 "ppmtopcx {src} > {out}", kPilDecode, 0, 4, "ppmtopcx"},
        RealCase{"netpbm, 200 colours: 8 bits", ".pcx", 301, 203, 200, "ppmtopcx {src} > {out}",
                 kPilDecode, 0, 8, "ppmtopcx"},
        RealCase{"ImageMagick, 200 colours: 8 bits", ".pcx", 301, 203, 200,
                 "convert {src} -type Palette {out}", kPilDecode, 0, 8},
        RealCase{"ImageMagick, true colour: 3 planes of 8 bits", ".pcx", 97, 61, 200,
                 "convert {src} {out}", "", mrd::ErrTooManyColours},
        RealCase{"PIL, black and white (version 2)", ".pcx", 97, 61, 2,
                 pilWrite("im.convert('1').save(sys.argv[2])"), kPcxToPpm, 0, 1, "pcxtoppm"},
        RealCase{"PIL, 200 colours", ".pcx", 301, 203, 200,
                 pilWrite("im.convert('P', palette=Image.Palette.ADAPTIVE, colors=256)"
                          ".save(sys.argv[2])"),
                 kPcxToPpm, 0, 8, "pcxtoppm"},
        RealCase{"PIL, grey", ".pcx", 301, 203, 200, pilWrite("im.convert('L').save(sys.argv[2])"),
                 kPcxToPpm, 0, 8, "pcxtoppm"},
        RealCase{"PIL, true colour", ".pcx", 97, 61, 200, pilWrite("im.save(sys.argv[2])"), "",
                 mrd::ErrTooManyColours}),
    [](const auto& info) { return nameOf(info.param); });

} // namespace
