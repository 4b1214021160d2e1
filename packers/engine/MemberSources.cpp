/*
 * Turns the member patterns of an append request into the files to read and the member names to
 * store them under. Each pattern is resolved against the request's directory. A wildcard in its
 * last component lists that one directory, a named directory is walked by addTree, and a named
 * file is taken alone. Directory entries are sorted by name at every level, so the same tree
 * always gives the same order. Every candidate then passes one filter: empty stored names and the
 * archive itself are dropped, and only the first file per case-insensitive stored name is kept.
 */
#include "MemberSources.h"

#include "SafePath.h"

#include <algorithm>

namespace packers {

namespace {

// Separators become '/', a leading drive such as "C:" is dropped, and empty, "." and ".."
// components vanish. So "C:\..\dir\.\a.txt" gives "dir/a.txt" and "/x/y" gives "x/y". A pattern
// made only of such components gives "".
std::string storedNameOf(const std::string& pattern) {
    std::string s = pattern;
    for (char& c : s)
        if (c == '\\') c = '/';
    if (s.size() >= 2 && s[1] == ':') s.erase(0, 2);
    std::string result;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '/') {
            std::string part = s.substr(start, i - start);
            start = i + 1;
            if (part.empty() || part == "." || part == "..") continue;
            if (!result.empty()) result += '/';
            result += part;
        }
    }
    return result;
}

// The part after the last '/', or the whole string when there is none.
std::string baseName(const std::string& stored) {
    size_t slash = stored.rfind('/');
    return slash == std::string::npos ? stored : stored.substr(slash + 1);
}

// Appends every regular file below path; stored is the member prefix ("" for none) and depth
// limits the recursion.
void addTree(const std::string& path, const std::string& stored, bool noPaths,
             std::vector<SourceFile>& files, int depth) {
    std::vector<DirectoryEntry> entries;
    // Nothing deeper than depth 64 is listed, and a directory that can't be listed adds nothing
    // and raises no error.
    if (depth > 64 || !listDirectory(path, entries)) return;
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    for (const DirectoryEntry& e : entries) {
        std::string p = joinPath(path, e.name);
        std::string s = stored.empty() ? e.name : stored + "/" + e.name;
        if (e.isDirectory) {
            addTree(p, s, noPaths, files, depth + 1);
        } else {
            FileInfo info = fileInfo(p);
            // With noPaths only the entry's own name is kept, whatever level it came from.
            if (info.exists && !info.isDirectory) files.push_back({p, noPaths ? e.name : s, info});
        }
    }
}

} // namespace

bool sameMemberName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The comparison is byte by byte after the length check, so "a\b" equals "A/B" but "a//b"
        // never equals "a/b".
        char x = a[i] == '\\' ? '/' : lowerAscii(a[i]), y = b[i] == '\\' ? '/' : lowerAscii(b[i]);
        if (x != y) return false;
    }
    return true;
}

bool storedAs(const std::vector<SourceFile>& files, const std::string& name) {
    return std::any_of(files.begin(), files.end(),
                       [&](const SourceFile& f) { return sameMemberName(f.stored, name); });
}

int collectSources(const Request& request, std::vector<SourceFile>& files, Report& report) {
    std::vector<std::string> patterns = request.members.patterns();
    // "Every member" adds "*.*", which takes the files of the request's directory but descends
    // into none of its subdirectories.
    if (request.members.all()) patterns.push_back("*.*");
    if (patterns.empty()) {
        report.note("no file named");
        return kFileNotFound;
    }
    // A failing pattern sets kFileNotFound but the loop goes on, so the files of the other
    // patterns are still collected.
    int status = kOk;
    for (const std::string& pattern : patterns) {
        if (pattern.empty()) { // it would name the directory itself
            report.note("an empty file name names no file");
            status = kFileNotFound;
            continue;
        }
        std::vector<SourceFile> found;
        std::string native = pattern;
        for (char& c : native)
            if (c == '/') c = pathSeparator();
        std::string path = isAbsolutePath(native) ? native : joinPath(request.directory, native);
        std::string stored = storedNameOf(pattern);
        std::string last = baseName(pattern);
        // Only the last component may hold wildcards; they match files of the one directory the
        // rest names. So D/src/a.c is stored as "src/a.c", or as "a.c" with noPaths.
        if (hasWildcards(last)) {
            std::string dir = parentOf(path);
            if (dir.empty() && !isAbsolutePath(native)) dir = request.directory;
            std::string storedDir = parentOf(stored);
            std::vector<DirectoryEntry> entries;
            listDirectory(dir, entries);
            std::sort(
                entries.begin(), entries.end(),
                [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
            for (const DirectoryEntry& e : entries) {
                // A wildcard never matches a subdirectory.
                if (e.isDirectory || !wildcardMatch(last, e.name)) continue;
                std::string p = joinPath(dir, e.name);
                FileInfo info = fileInfo(p);
                if (!info.exists || info.isDirectory) continue;
                std::string s = storedDir.empty() ? e.name : storedDir + "/" + e.name;
                found.push_back({p, request.noPaths ? e.name : s, info});
            }
        } else {
            FileInfo info = fileInfo(path);
            // A directory is taken with everything below it, under its stored name as prefix; a
            // path naming nothing on disk adds nothing and is reported below.
            if (info.isDirectory)
                addTree(path, request.noPaths ? "" : stored, request.noPaths, found, 0);
            else if (info.exists)
                found.push_back({path, request.noPaths ? baseName(stored) : stored, info});
        }
        size_t taken = 0;
        for (SourceFile& f : found) {
            // Files whose stored name came out empty, and the archive being written, are skipped
            // without counting as matches.
            if (f.stored.empty() || sameFile(f.path, request.archive)) continue;
            // A file whose name is already taken still counts as matched, so a pattern repeating
            // an earlier one is no error; the first file under a name is the one kept.
            bool duplicate = storedAs(files, f.stored);
            ++taken;
            if (!duplicate) files.push_back(std::move(f));
        }
        if (taken == 0) {
            report.note("no file matches " + pattern);
            status = kFileNotFound;
        }
    }
    return status;
}

} // namespace packers
