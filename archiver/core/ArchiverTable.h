#pragma once
// The archiver table: which support library or DOS archiver program carries out an operation
// on an archive type, with which switches, and which listing parser reads a DOS program's
// output. Also the pieces of a run that need no platform: the row choice, the tokens
// of the member names, the command lines and the text of KAGetExtensionString.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ListingParser.h"

namespace kopra {

// KAREQUEST.dwFlags: extract or store members without their directory paths.
constexpr uint32_t kNoPathsFlag = 0x200;

struct ArchiverRow {
    const char* type;                    // "LZH", "ARC", "ARJ", "ZIP", "RAR", "TAR" or "ZOO"
    const char* library;                 // base name of the support library; "" in DOS program rows
    const char* operation;               // "List", "Extract", "Append" or "Delete"
    const char* program;                 // DOS program file name; "" in support library rows
    const char* switchesNoPaths;         // switch set 1: with kNoPathsFlag, and always for List
    const char* switchesPaths;           // switch set 2: without kNoPathsFlag
    std::optional<ListingFormat> parser; // List rows of DOS programs
    // The program keeps the members' paths whatever the switches say (TAR has one switch set):
    // without paths, this library extracts into a folder of its own and takes the files from
    // there.
    bool keepsPaths = false;

    bool isSupportLibrary() const { return library[0] != '\0'; }
};

// Every row in order: the 19 support library rows, then the 27 DOS program rows.
std::span<const ArchiverRow> archiverTable();

// Answers whether a file is found by the system's file search ("BOSKEN32.DLL", "RAR.EXE").
using FileFound = std::function<bool(const std::string& fileName)>;

// The first row for the type and operation names (case ignored) that can be used: a DOS
// program row at once, a support library row only when its library file is found. Null when
// there is none (no type, or no row such as TAR Delete).
const ArchiverRow* chooseRow(std::string_view type, std::string_view operation,
                             const FileFound& found);

// "BOSKEN32.DLL" for the row's library.
std::string supportLibraryFile(const ArchiverRow& row);

// The support library's entry point: type name and operation name, as in "ARJList".
std::string supportEntryPoint(const ArchiverRow& row);

// The name with "." and the extension appended when the text after its last '\' has no '.'.
std::string withDefaultExtension(std::string_view name, std::string_view extension);

// The DOS program's file name as the file search looks for it ("RAR.EXE", "PKXARC.COM").
std::string programFile(const ArchiverRow& row);

// The switch set for the flags: set 1 for List and with kNoPathsFlag, else set 2.
const char* switchesFor(const ArchiverRow& row, uint32_t flags);

// Whether a run needs a private folder because the program would keep the paths that the
// request asks to drop.
bool flattensInPrivateFolder(const ArchiverRow& row, uint32_t flags);

// The tokens of a member specification, one archiver run each, as command-line arguments.
// Null means "*.*". The names are split as MemberList.h describes and each is passed as one
// argument by the Windows quoting rules. A name that starts with '-' or '/' gets ".\" in
// front, so that no archiver can take it for a switch; the packers read that prefix as the
// name itself. A list that names nothing gives no tokens.
std::vector<std::string> memberTokens(const char* files);

// Whether an argument would be read as a switch by some archiver.
bool looksLikeSwitch(std::string_view text);

// A path as one command-line argument: in double quotes when it holds a blank, else unchanged.
std::string commandArgument(std::string_view path);

// "program switches archive" for a List run: the archive as the caller gave it.
std::string listCommandLine(std::string_view programPath, const ArchiverRow& row,
                            std::string_view archive);

// "program switches archive token" for one token of the other operations.
std::string memberCommandLine(std::string_view programPath, const char* switches,
                              std::string_view archivePath, std::string_view token);

// The text of KAGetExtensionString: "*.ARJ;*.ZIP" ..., each type whose List rows (forAppend
// false) or Append rows (true) have their program or library found, in table order, each
// type once.
std::string extensionString(bool forAppend, const FileFound& found);

} // namespace kopra
