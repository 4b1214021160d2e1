#pragma once
// Helpers of the packers' host tests: scratch directories, files, and the independent tools
// (zip, unzip, 7z, tar, lhasa, jlha) run as separate programs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace packers_test {

namespace fs = std::filesystem;

// A fresh directory below the system temporary directory, removed with its contents.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "packers-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

inline std::vector<uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

inline void writeBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void writeText(const fs::path& p, const std::string& text) {
    writeBytes(p, std::vector<uint8_t>(text.begin(), text.end()));
}

// Bytes that compress somewhat, like text: words drawn from a small vocabulary.
inline std::vector<uint8_t> textLike(size_t n, unsigned seed) {
    static const char* const kWords[] = {"archive ", "member ", "listing ", "the ",
                                         "of ",      "packed ", "data\n",   "window ",
                                         "LZH ",     "header ", "CRC ",     "block "};
    std::mt19937 rng(seed);
    std::vector<uint8_t> v;
    while (v.size() < n) {
        const char* w = kWords[rng() % 12];
        v.insert(v.end(), w, w + std::char_traits<char>::length(w));
    }
    v.resize(n);
    return v;
}

inline std::vector<uint8_t> randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = uint8_t(rng());
    return v;
}

inline std::string shq(const std::string& s) {
    return "'" + s + "'";
}

// Runs a shell command; answers its exit status and (optionally) its output.
inline int run(const std::string& command, std::string* output = nullptr) {
    std::string full = command + " 2>&1";
    FILE* p = popen(full.c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        text.append(buffer, n);
    int status = pclose(p);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether a program is on the PATH (tests of other tools' views skip without them).
inline bool have(const char* tool) {
    return run(std::string("command -v ") + tool + " >/dev/null") == 0;
}

// Every regular file below dir with its bytes, by path relative to dir.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> tree(const fs::path& dir) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files.emplace_back(fs::relative(e.path(), dir).generic_string(), readBytes(e.path()));
    std::sort(files.begin(), files.end());
    return files;
}

// What unar extracts of the named members, by path: one run each into a directory of its own
// (unar 1.10 crashes on some runs over several members, with -D, and into a directory it made
// before).
inline std::vector<std::pair<std::string, std::vector<uint8_t>>>
unarFiles(const std::string& archive, const fs::path& out, const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    int i = 0;
    for (const std::string& name : names) {
        fs::path one = out / std::to_string(i++);
        fs::create_directories(one);
        run("unar -q -d -o " + shq(one.string()) + " " + shq(archive) + " " + shq(name));
        fs::path made = one / fs::path(archive).stem();
        if (fs::exists(made))
            for (auto& file : tree(made))
                files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace packers_test
