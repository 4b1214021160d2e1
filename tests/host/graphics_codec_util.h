#pragma once
// Helpers for the TIFF and JPEG tests: files and programs, PNM pictures (the reference tools'
// output), DIBs seen as RGB, and recorders for progress and codec messages.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "CodecMessages.h"
#include "Dib.h"
#include "PictureReader.h"
#include "Progress.h"
#include "graphics_file_builders.h" // its progress recorder

namespace codectest {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

inline Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A scratch folder of the test program's own, made empty.
inline fs::path scratch(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("mrd_codec_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs a shell command; true when it exits with 0.
inline bool run(const std::string& command) { return std::system(command.c_str()) == 0; }
inline bool haveTool(const std::string& tool) {
    return run("command -v " + tool + " >/dev/null 2>&1");
}

// Pictures as top-down RGB triples.
struct Rgb {
    int width = 0, height = 0;
    Bytes pixels; // width x height x 3
};

// A binary PBM-free PNM: P5 (grey, widened to RGB) or P6, 8-bit samples.
inline std::optional<Rgb> readPnm(const fs::path& path) {
    Bytes b = readBytes(path);
    size_t i = 2;
    auto number = [&]() -> long {
        while (i < b.size() && (isspace(b[i]) || b[i] == '#')) {
            if (b[i] == '#')
                while (i < b.size() && b[i] != '\n') ++i;
            else
                ++i;
        }
        long v = 0;
        while (i < b.size() && isdigit(b[i])) v = v * 10 + (b[i++] - '0');
        return v;
    };
    if (b.size() < 2 || b[0] != 'P' || (b[1] != '5' && b[1] != '6')) return std::nullopt;
    const bool grey = b[1] == '5';
    Rgb p;
    p.width = int(number());
    p.height = int(number());
    if (number() != 255) return std::nullopt;
    ++i;
    const size_t n = size_t(p.width) * p.height;
    if (b.size() - i < n * (grey ? 1 : 3)) return std::nullopt;
    p.pixels.resize(n * 3);
    for (size_t k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c) p.pixels[3 * k + c] = grey ? b[i + k] : b[i + 3 * k + c];
    return p;
}

inline void writePpm(const fs::path& path, const Rgb& p) {
    std::string head = "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
    Bytes b(head.begin(), head.end());
    b.insert(b.end(), p.pixels.begin(), p.pixels.end());
    writeBytes(path, b);
}

// Colour (red, green, blue) of every pixel of an uncompressed 1-, 4-, 8- or 24-bit DIB.
inline Rgb dibToRgb(const mrd::Dib& dib) {
    Rgb p;
    p.width = dib.header.width;
    p.height = dib.header.height;
    p.pixels.resize(size_t(p.width) * p.height * 3);
    const int bits = dib.header.bitCount;
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* row = dib.row(p.height - 1 - y);
        for (int x = 0; x < p.width; ++x) {
            uint8_t* out = &p.pixels[(size_t(y) * p.width + x) * 3];
            if (bits == 24) {
                out[0] = row[3 * x + 2], out[1] = row[3 * x + 1], out[2] = row[3 * x];
                continue;
            }
            unsigned index = bits == 8   ? row[x]
                             : bits == 4 ? (x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4)
                                         : (row[x / 8] >> (7 - x % 8)) & 1;
            const mrd::RgbQuad q = index < dib.colours.size() ? dib.colours[index] : mrd::RgbQuad{};
            out[0] = q.red, out[1] = q.green, out[2] = q.blue;
        }
    }
    return p;
}

// The largest difference of any sample; -1 when the sizes differ.
inline int maxDifference(const Rgb& a, const Rgb& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return -1;
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return worst;
}

// A picture with smooth gradients and hard edges, sizes not multiples of the JPEG blocks.
inline Rgb testPattern(int width = 97, int height = 61) {
    Rgb p;
    p.width = width;
    p.height = height;
    p.pixels.resize(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* o = &p.pixels[(size_t(y) * width + x) * 3];
            o[0] = uint8_t(x * 255 / (width - 1));
            o[1] = uint8_t(y * 255 / (height - 1));
            o[2] = ((x / 8 + y / 8) % 2) ? 220 : 30;
        }
    return p;
}

using pictest::ProgressLog; // records every poll, can answer "stop"

struct MessageLog final : mrd::CodecMessages {
    bool isQuiet = false;
    std::vector<std::pair<mrd::CodecMessageKind, std::string>> shown;
    bool quiet() const override { return isQuiet; }
    void show(mrd::CodecMessageKind kind, const std::string& text) override {
        shown.emplace_back(kind, text);
    }
};

} // namespace codectest
