// Reads a module's own version resource: the texts of its first translation's string table.
// The version data lives as long as the reader; the texts it hands out point into it.
#pragma once

#include <windows.h>

#include <vector>

class ProjectRCVersion {
  public:
    // Reads the version resource of `module`'s file (the program itself when null). A file
    // without one, or without a translation list, gives a reader that finds nothing.
    explicit ProjectRCVersion(HMODULE module = nullptr);
    ~ProjectRCVersion() = default;
    ProjectRCVersion(const ProjectRCVersion&) = delete;
    ProjectRCVersion& operator=(const ProjectRCVersion&) = delete;

    // True and `text` set when the value exists.
    bool productName(const char*& text) const { return value("ProductName", text); }
    bool productVersion(const char*& text) const { return value("ProductVersion", text); }
    bool legalCopyright(const char*& text) const { return value("LegalCopyright", text); }
    bool specialBuild(const char*& text) const { return value("SpecialBuild", text); }

  private:
    bool value(const char* key, const char*& text) const;

    std::vector<char> data_; // empty: no version data
    DWORD translation_ = 0;  // language in the high half, code page in the low half
};
