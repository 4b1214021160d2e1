// make_sample DIR [FILE...]: writes the sample archive DIR\SAMPLE.ZIP with our own PKZIP from
// members made here: a README text, a C source, a BMP picture, a GIF picture and a nested ZIP
// (INNER.ZIP with a note and a header). The members are left in DIR\members. Then the viewer's
// richer sample DIR\TAMBOR.ZIP: the same members, a PCX picture, a readme of its own and the
// FILEs given (made outside, such as an SZDD-compressed text), from DIR\viewer. PKZIP.EXE is
// taken from this program's own directory, where the build puts every Windows program. Exit
// code 0 on success.
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// The picture both image members show: a small landscape with sky, sun, hills and a meadow,
// as palette indices into kPalette.
constexpr int kWidth = 96, kHeight = 64;
constexpr std::uint8_t kPalette[16][3] = {
    {0, 0, 0},       {255, 255, 255}, {40, 90, 200},   {70, 130, 225},
    {110, 170, 240}, {150, 200, 250}, {255, 220, 40},  {255, 170, 0},
    {30, 110, 40},   {50, 150, 60},   {90, 190, 80},   {140, 220, 110},
    {120, 80, 40},   {200, 60, 40},   {230, 230, 230}, {90, 90, 90}};

int pixelAt(int x, int y) {
    double sun = std::hypot(x - 72.0, y - 16.0);
    double hill1 = 38 + 10 * std::sin(x / 13.0);
    double hill2 = 46 + 6 * std::sin(x / 9.0 + 2.0);
    if (y > 54) return (x + y) % 7 == 0 ? 11 : 10;        // meadow
    if (y > hill2) return 9;                              // near hills
    if (y > hill1) return 8;                              // far hills
    if (sun < 8) return sun < 6 ? 6 : 7;                  // sun with a rim
    if (x > 14 && x < 22 && y > 42 && y <= 54) return 12; // a tree trunk
    if (std::hypot(x - 18.0, y - 38.0) < 7) return 8;     // its crown
    return 2 + y / 14;                                    // sky, lighter towards the horizon
}

Bytes bmpFile() {
    const int row = (kWidth * 3 + 3) & ~3;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    put32(b, 54 + row * kHeight);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40); // BITMAPINFOHEADER: 24 bits, uncompressed, bottom-up
    put32(b, kWidth);
    put32(b, kHeight);
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, row * kHeight);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    for (int y = kHeight - 1; y >= 0; --y) {
        int x = 0;
        for (; x < kWidth; ++x) {
            const std::uint8_t* rgb = kPalette[pixelAt(x, y)];
            b.push_back(rgb[2]);
            b.push_back(rgb[1]);
            b.push_back(rgb[0]);
        }
        for (int pad = kWidth * 3; pad < row; ++pad)
            b.push_back(0);
    }
    return b;
}

// GIF87a with a 16-colour global table. The LZW stream sends every pixel as a literal and a
// clear code after every 12 of them, so the code width stays at 5 bits: valid for every
// decoder, if not small.
Bytes gifFile() {
    Bytes b = {'G', 'I', 'F', '8', '7', 'a'};
    put16(b, kWidth);
    put16(b, kHeight);
    b.push_back(0x80 | 0x30 | 0x03); // global table of 2^(3+1) colours, 4 bits of colour
    b.push_back(0);
    b.push_back(0);
    for (const auto& rgb : kPalette)
        b.insert(b.end(), rgb, rgb + 3);
    b.push_back(0x2C); // image descriptor
    put16(b, 0);
    put16(b, 0);
    put16(b, kWidth);
    put16(b, kHeight);
    b.push_back(0);
    const int minCodeSize = 4, clear = 16, end = 17, width = 5;
    b.push_back(minCodeSize);

    Bytes stream;
    std::uint32_t bits = 0;
    int count = 0;
    auto emit = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << count;
        count += width;
        while (count >= 8) {
            stream.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    int sinceClear = 0;
    emit(clear);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (sinceClear == 12) {
                emit(clear);
                sinceClear = 0;
            }
            emit(pixelAt(x, y));
            ++sinceClear;
        }
    emit(end);
    if (count > 0) stream.push_back(static_cast<std::uint8_t>(bits));
    for (std::size_t pos = 0; pos < stream.size(); pos += 255) {
        std::size_t n = stream.size() - pos < 255 ? stream.size() - pos : 255;
        b.push_back(static_cast<std::uint8_t>(n));
        b.insert(b.end(), stream.begin() + pos, stream.begin() + pos + n);
    }
    b.push_back(0);    // end of the image data
    b.push_back(0x3B); // trailer
    return b;
}

// PCX version 5, 8 bits in one plane, run-length coded, with the 256-colour table at the end.
Bytes pcxFile() {
    const int bytesPerLine = (kWidth + 1) & ~1;
    Bytes b = {10, 5, 1, 8};
    put16(b, 0);
    put16(b, 0);
    put16(b, kWidth - 1);
    put16(b, kHeight - 1);
    put16(b, 72);
    put16(b, 72);
    b.insert(b.end(), 48, 0); // the 16-colour table, unused with 8 bits
    b.push_back(0);
    b.push_back(1); // planes
    put16(b, bytesPerLine);
    put16(b, 1); // colour palette
    b.insert(b.end(), 58, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < bytesPerLine;) {
            const std::uint8_t v = x < kWidth ? static_cast<std::uint8_t>(pixelAt(x, y)) : 0;
            int run = 1;
            while (x + run < bytesPerLine && run < 63 &&
                   (x + run < kWidth ? pixelAt(x + run, y) : 0) == v)
                ++run;
            if (run > 1 || v >= 0xC0) b.push_back(static_cast<std::uint8_t>(0xC0 | run));
            b.push_back(v);
            x += run;
        }
    }
    b.push_back(12);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            b.push_back(i < 16 ? kPalette[i][c] : 0);
    return b;
}

const char kReadme[] =
    "QUILLET sample archive\r\n"
    "======================\r\n"
    "\r\n"
    "This archive was made by the stand-in PKZIP of this project when it was built.\r\n"
    "The demo browser lists it through kopra32.dll, which drives the archivers.\r\n"
    "\r\n"
    "Things to try:\r\n"
    "  Return or space  view the selected member (INNER.ZIP opens in a second browser)\r\n"
    "  Del              delete the selected member, after a question\r\n"
    "  Ctrl-O, F3       open another archive\r\n"
    "  Ctrl-P           print the listing\r\n"
    "  drop files       add them to the archive\r\n"
    "\r\n"
    "Members: README.TXT (this text), HELLO.C, PICTURE.BMP, PICTURE.GIF and INNER.ZIP,\r\n"
    "an archive inside the archive.\r\n";

const char kHello[] = "/* The classic first program. */\r\n"
                      "#include <stdio.h>\r\n"
                      "#include \"hello.h\"\r\n"
                      "\r\n"
                      "int main(void)\r\n"
                      "{\r\n"
                      "    printf(\"%s\\n\", GREETING);\r\n"
                      "    return 0;\r\n"
                      "}\r\n";

const char kHeader[] = "/* What the sample program says. */\r\n"
                       "#define GREETING \"Hello from inside an archive\"\r\n";

const char kNotes[] = "This text lies in INNER.ZIP, an archive inside SAMPLE.ZIP.\r\n"
                      "Viewing INNER.ZIP from the browser opens it in a second browser.\r\n";

const char kViewerReadme[] =
    "TAMBOR sample archive\r\n"
    "=====================\r\n"
    "\r\n"
    "This archive was made by the stand-in PKZIP of this project when it was built, for the\r\n"
    "viewer tambor32. It holds a member of each kind the viewer tells apart:\r\n"
    "\r\n"
    "  README.TXT, FILE_ID.DIZ  texts\r\n"
    "  HELLO.C                  a C source\r\n"
    "  PICTURE.BMP, .GIF, .PCX  one picture in three formats\r\n"
    "  CHANGES.TX_              a text compressed in the LZ \"SZDD\" convention\r\n"
    "  INNER.ZIP                an archive inside the archive\r\n";

const char kFileId[] = "TAMBOR sample: texts, a source, pictures,\r\n"
                       "a compressed text and a nested archive.\r\n";

bool writeFile(const std::string& path, const void* data, std::size_t size) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(f, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
    return CloseHandle(f) && ok;
}
bool writeText(const std::string& path, const char* text) {
    return writeFile(path, text, std::char_traits<char>::length(text));
}
bool writeBytes(const std::string& path, const Bytes& bytes) {
    return writeFile(path, bytes.data(), bytes.size());
}

// Runs "PKZIP archive member" in `directory`, as the archiver library does with no switches.
bool pkzip(const std::string& program, const std::string& directory, const std::string& archive,
           const std::string& member) {
    std::string command = "\"" + program + "\" \"" + archive + "\" " + member;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.c_str(), &si, &pi)) {
        std::fprintf(stderr, "make_sample: cannot start %s (error %lu)\n", program.c_str(),
                     GetLastError());
        return false;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    if (code != 0) std::fprintf(stderr, "make_sample: %s exited with %lu\n", command.c_str(), code);
    return code == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_sample DIR [FILE...]\n");
        return 2;
    }
    std::string dir = argv[1];
    std::string members = dir + "\\members";
    std::string inner = dir + "\\inner";
    std::string viewer = dir + "\\viewer";
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    std::string program(self, n);
    program = program.substr(0, program.find_last_of('\\') + 1) + "PKZIP.EXE";

    for (const std::string& d : {dir, members, inner, viewer})
        CreateDirectoryA(d.c_str(), nullptr);
    // PKZIP adds to an existing archive: start from none.
    std::string sample = dir + "\\SAMPLE.ZIP", innerZip = members + "\\INNER.ZIP";
    std::string tambor = dir + "\\TAMBOR.ZIP";
    for (const std::string& f : {sample, innerZip, tambor})
        DeleteFileA(f.c_str());

    const Bytes bmp = bmpFile(), gif = gifFile();
    bool ok =
        writeText(inner + "\\NOTES.TXT", kNotes) && writeText(inner + "\\HELLO.H", kHeader) &&
        writeText(members + "\\README.TXT", kReadme) && writeText(members + "\\HELLO.C", kHello) &&
        writeBytes(members + "\\PICTURE.BMP", bmp) && writeBytes(members + "\\PICTURE.GIF", gif) &&
        writeText(viewer + "\\README.TXT", kViewerReadme) &&
        writeText(viewer + "\\FILE_ID.DIZ", kFileId) && writeText(viewer + "\\HELLO.C", kHello) &&
        writeBytes(viewer + "\\PICTURE.BMP", bmp) && writeBytes(viewer + "\\PICTURE.GIF", gif) &&
        writeBytes(viewer + "\\PICTURE.PCX", pcxFile());
    std::vector<std::string> extra;
    for (int i = 2; i < argc && ok; ++i) {
        std::string from = argv[i];
        std::string name = from.substr(from.find_last_of("\\/") + 1);
        ok = CopyFileA(from.c_str(), (viewer + "\\" + name).c_str(), FALSE);
        extra.push_back(name);
    }
    if (!ok) {
        std::fprintf(stderr, "make_sample: cannot write the members in %s\n", dir.c_str());
        return 1;
    }
    for (const char* member : {"NOTES.TXT", "HELLO.H"})
        if (!pkzip(program, inner, innerZip, member)) return 1;
    for (const char* member : {"README.TXT", "HELLO.C", "PICTURE.BMP", "PICTURE.GIF", "INNER.ZIP"})
        if (!pkzip(program, members, sample, member)) return 1;

    if (!CopyFileA(innerZip.c_str(), (viewer + "\\INNER.ZIP").c_str(), FALSE)) return 1;
    std::vector<std::string> viewerMembers = {"README.TXT",  "FILE_ID.DIZ", "HELLO.C",
                                              "PICTURE.BMP", "PICTURE.GIF", "PICTURE.PCX",
                                              "INNER.ZIP"};
    viewerMembers.insert(viewerMembers.end(), extra.begin(), extra.end());
    for (const std::string& member : viewerMembers)
        if (!pkzip(program, viewer, tambor, member)) return 1;
    std::printf("make_sample: %s, %s\n", sample.c_str(), tambor.c_str());
    std::fflush(stdout);
    return 0;
}
