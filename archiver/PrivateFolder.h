#pragma once
// A folder of this library's own inside an extraction's destination, for an archiver that
// keeps member paths when the caller asked for none: the archiver extracts into it, then the
// files are moved up into the destination without their paths and the folder goes.
#include <windows.h>

#include <string>

namespace kopra {

class PrivateFolder {
  public:
    // Makes a new, empty folder inside `destination` (null or empty: the current directory).
    explicit PrivateFolder(const char* destination);
    // Removes the folder with whatever is still inside it.
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    const char* path() const { return path_.c_str(); }
    // Moves every file below the folder into the destination under its own file name, replacing
    // a file there as the archivers do. False if one could not be moved.
    bool moveFilesUp();

  private:
    std::string destination_, path_;
};

} // namespace kopra
