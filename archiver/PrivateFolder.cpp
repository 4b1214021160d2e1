/*
 * Creates a uniquely named scratch folder inside a destination and moves files found anywhere
 * below it up into the destination without their paths. The destructor deletes the folder's tree.
 * Both walks go through forEachEntry, never follow reparse points, and stop descending at depth
 * 64.
 */
#include "PrivateFolder.h"

namespace kopra {

namespace {

bool isDots(const char* name) {
    // Skips "." and "..", which every listing returns and which would otherwise lead the walks
    // into the folder itself or its parent.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Calls fn(path, data) for each entry of a folder.
template <typename Fn> void forEachEntry(const std::string& folder, Fn fn) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (!isDots(data.cFileName)) fn(folder + "\\" + data.cFileName, data);
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

bool descends(const WIN32_FIND_DATAA& data) {
    // A link to elsewhere is removed as a link, never followed.
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

void removeTree(const std::string& folder, int depth) {
    forEachEntry(folder, [&](const std::string& path, const WIN32_FIND_DATAA& data) {
        if (descends(data) && depth < 64) {
            removeTree(path, depth + 1);
        } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveDirectoryA(path.c_str());
        } else {
            // A read-only file cannot be deleted, so its attributes are cleared first.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        }
    });
    RemoveDirectoryA(folder.c_str());
}

bool moveFiles(const std::string& folder, const std::string& destination, int depth) {
    bool ok = true;
    forEachEntry(folder, [&](const std::string& path, const WIN32_FIND_DATAA& data) {
        if (descends(data)) {
            // The call comes before && ok, so one failed move does not skip the remaining files;
            // ok only records that some move failed.
            if (depth < 64) ok = moveFiles(path, destination, depth + 1) && ok;
        } else if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            std::string target = destination + "\\" + data.cFileName;
            // Files with one name from different subfolders share a target, so the later move
            // replaces the earlier.
            ok = MoveFileExA(path.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) &&
                 ok;
        }
    });
    return ok;
}

} // namespace

PrivateFolder::PrivateFolder(const char* destination) {
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(destination && destination[0] ? destination : ".", sizeof full, full,
                               nullptr);
    if (n == 0 || n >= sizeof full) return;
    // Kept without a closing backslash ("C:" for the root): names are joined with one.
    destination_ = full;
    // "C:\" becomes "C:" and "D:\out\" becomes "D:\out", so base is "C:\" or "D:\out\".
    while (!destination_.empty() && destination_.back() == '\\')
        destination_.pop_back();
    std::string base = destination_ + "\\";
    DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
    for (DWORD i = 0; i < 1000; ++i) {
        char name[16];
        // Each try steps the seed and keeps its low 20 bits, so the name is "~kx" plus five hex
        // digits.
        wsprintfA(name, "~kx%05lx", (seed + i) & 0xFFFFF);
        // Creating fails for a name that exists: the folder is new and ours.
        if (CreateDirectoryA((base + name).c_str(), nullptr)) {
            path_ = base + name;
            return;
        }
        // Any other error, or 1000 clashes, leaves path_ empty and ok() false.
        if (GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
}

PrivateFolder::~PrivateFolder() {
    if (ok()) removeTree(path_, 0);
}

bool PrivateFolder::moveFilesUp() {
    return moveFiles(path_, destination_, 0);
}

} // namespace kopra
