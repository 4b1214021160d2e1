/*
 * Holds the fixed archiver rows and the helpers built on them: row choice, DLL, entry-point and
 * program names, switches, command lines and the file-dialog filter. Row choice and the filter
 * walk kRows in order, asking a caller-supplied FileFound whether a file is installed, so row
 * order decides which archiver serves a type.
 */
#include "ArchiverTable.h"

#include <algorithm>

#include "AsciiCase.h"
#include "MemberList.h"

namespace kopra {

namespace {

using LF = ListingFormat;

// Support library rows first, so that an installed library is preferred to the DOS program.
constexpr ArchiverRow kRows[] = {
    {"ARJ", "BOSKEN32", "List", "", "", "", {}},
    {"ARJ", "BOSKEN32", "Extract", "", "", "", {}},
    {"ARJ", "TIRVO32", "Append", "", "", "", {}},
    {"ZIP", "MAFFEL32", "List", "", "", "", {}},
    {"ZIP", "MAFFEL32", "Extract", "", "", "", {}},
    {"ZIP", "GORST32", "Append", "", "", "", {}},
    {"ZIP", "GORST32", "Delete", "", "", "", {}},
    {"LZH", "NEPPIK32", "List", "", "", "", {}},
    {"LZH", "NEPPIK32", "Extract", "", "", "", {}},
    {"LZH", "NEPPIK32", "Append", "", "", "", {}},
    {"LZH", "NEPPIK32", "Delete", "", "", "", {}},
    {"ZOO", "ULTRAM32", "List", "", "", "", {}},
    {"ZOO", "ULTRAM32", "Extract", "", "", "", {}},
    {"ZOO", "ULTRAM32", "Append", "", "", "", {}},
    {"ZOO", "ULTRAM32", "Delete", "", "", "", {}},
    {"ARC", "FESKA32", "List", "", "", "", {}},
    {"ARC", "FESKA32", "Extract", "", "", "", {}},
    {"ARC", "FESKA32", "Append", "", "", "", {}},
    {"ARC", "FESKA32", "Delete", "", "", "", {}},

    {"RAR", "", "List", "RAR", "-y l", "-y l", LF::SixColumn},
    {"RAR", "", "Extract", "RAR", "-y e", "-y x", {}},
    {"RAR", "", "Append", "RAR", "-y -ep a", "-y a", {}},
    {"RAR", "", "Delete", "RAR", "-y -ep d", "-y d", {}},
    {"LZH", "", "List", "LHA", "-v", "-v", LF::SixColumn},
    {"LZH", "", "Extract", "LHA", "-cm e", "-cm x", {}},
    {"LZH", "", "Append", "LHA", "a", "-x a", {}},
    {"LZH", "", "Delete", "LHA", "d", "d", {}},
    {"ARJ", "", "List", "ARJ", "-y l", "-y l", LF::SixColumn},
    {"ARJ", "", "Extract", "ARJ", "-y e", "-y x", {}},
    {"ARJ", "", "Append", "ARJ", "-y -e a", "-y a", {}},
    {"ARJ", "", "Delete", "ARJ", "-y -e d", "-y d", {}},
    {"ZIP", "", "List", "PKUNZIP", "-v", "-v", LF::Pkunzip},
    {"ZIP", "", "Extract", "PKUNZIP", "-o", "-d -o", {}},
    {"ZIP", "", "Append", "PKZIP", "", "-p", {}},
    {"ZIP", "", "Delete", "PKZIP", "-d", "-d", {}},
    {"ARC", "", "List", "PKXARC.COM", "-v", "-v", LF::Pkxarc},
    {"ARC", "", "Extract", "PKXARC.COM", "-e", "-x", {}},
    {"ARC", "", "Append", "PKARC.COM", "a", "-p a", {}},
    {"ARC", "", "Delete", "PKARC.COM", "d", "d", {}},
    {"TAR", "", "List", "TAR", "-t -v -f", "-t -v -f", LF::Tar},
    {"TAR", "", "Extract", "TAR", "-x -f", "-x -f", {}, true},
    // Append ("-r"), not create ("-c"): creating would replace the archive and lose every
    // member already in it.
    {"TAR", "", "Append", "TAR", "-r -f", "-r -f", {}},
    {"ZOO", "", "List", "ZOO.EXE", "v", "v", LF::Zoo},
    {"ZOO", "", "Extract", "ZOO.EXE", "eOS", "eOS/", {}},
    {"ZOO", "", "Append", "ZOO.EXE", "a-", "a+", {}},
    {"ZOO", "", "Delete", "ZOO.EXE", "d", "d", {}},
};

} // namespace

std::span<const ArchiverRow> archiverTable() {
    return kRows;
}

const ArchiverRow* chooseRow(std::string_view type, std::string_view operation,
                             const FileFound& found) {
    // The empty name that archiveTypeName gives for an unknown code matches no row.
    if (type.empty()) return nullptr;
    for (const ArchiverRow& row : kRows) {
        if (!common::equalsIgnoringCase(row.type, type) || !common::equalsIgnoringCase(row.operation, operation))
            continue;
        // A library row counts only if its DLL is found; a DOS program row is returned unchecked,
        // and runDosProgram reports a missing program. Example: ZIP List without MAFFEL32.DLL
        // falls through to the PKUNZIP row.
        if (!row.isSupportLibrary() || found(supportLibraryFile(row))) return &row;
    }
    return nullptr;
}

std::string supportLibraryFile(const ArchiverRow& row) {
    return std::string(row.library) + ".DLL";
}

std::string supportEntryPoint(const ArchiverRow& row) {
    // Example: type "ZIP" with operation "Append" gives "ZIPAppend".
    return std::string(row.type) + row.operation;
}

std::string withDefaultExtension(std::string_view name, std::string_view extension) {
    // Only the part after the last backslash is checked for a dot: "PKXARC.COM" stays, "LHA"
    // becomes "LHA.EXE".
    size_t slash = name.rfind('\\');
    std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    std::string result(name);
    if (last.find('.') == std::string_view::npos) {
        result += '.';
        result += extension;
    }
    return result;
}

std::string programFile(const ArchiverRow& row) {
    return withDefaultExtension(row.program, "EXE");
}

const char* switchesFor(const ArchiverRow& row, uint32_t flags) {
    // Example: RAR Extract gives "-y e" with kNoPathsFlag and "-y x" without; a listing always
    // takes the no-paths column.
    if (common::equalsIgnoringCase(row.operation, "List") || (flags & kNoPathsFlag))
        return row.switchesNoPaths;
    return row.switchesPaths;
}

bool flattensInPrivateFolder(const ArchiverRow& row, uint32_t flags) {
    // All three must hold: keepsPaths on the row, kNoPathsFlag, and Extract; a List or Append row
    // never flattens.
    return row.keepsPaths && (flags & kNoPathsFlag) && common::equalsIgnoringCase(row.operation, "Extract");
}

bool looksLikeSwitch(std::string_view text) {
    return !text.empty() && (text[0] == '-' || text[0] == '/');
}

std::vector<std::string> memberTokens(const char* files) {
    // A null list means every member, as the single token "*.*"; if splitMemberList returns no
    // names, there are no tokens.
    if (!files) return {"*.*"};
    std::vector<std::string> tokens;
    for (const std::string& name : common::splitMemberList(files))
        tokens.push_back(common::commandLineArgument(looksLikeSwitch(name) ? ".\\" + name : name));
    return tokens;
}

std::string commandArgument(std::string_view path) {
    // Quotes only a path with a space that is not already quoted: "C:\Program Files\RAR.EXE" gets
    // quotes, "C:\RAR.EXE" stays bare.
    if (path.find(' ') == std::string_view::npos) return std::string(path);
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') return std::string(path);
    return '"' + std::string(path) + '"';
}

std::string listCommandLine(std::string_view programPath, const ArchiverRow& row,
                            std::string_view archive) {
    return commandArgument(programPath) + ' ' + row.switchesNoPaths + ' ' +
           commandArgument(archive);
}

std::string memberCommandLine(std::string_view programPath, const char* switches,
                              std::string_view archivePath, std::string_view token) {
    // The token goes in as it is, since memberTokens already made it a command-line argument.
    return commandArgument(programPath) + ' ' + switches + ' ' + commandArgument(archivePath) +
           ' ' + std::string(token);
}

std::string extensionString(bool forAppend, const FileFound& found) {
    std::string text;
    std::vector<std::string_view> listed;
    const char* wanted = forAppend ? "Append" : "List";
    for (const ArchiverRow& row : kRows) {
        // Each type appears once, from its first available row. Example: with NEPPIK32.DLL and
        // PKUNZIP.EXE found, the List filter is "*.LZH;*.ZIP".
        if (std::find(listed.begin(), listed.end(), row.type) != listed.end()) continue;
        if (!common::equalsIgnoringCase(row.operation, wanted)) continue;
        bool available =
            row.isSupportLibrary() ? found(supportLibraryFile(row)) : found(programFile(row));
        if (!available) continue;
        if (!text.empty()) text += ';';
        text += "*.";
        text += row.type;
        listed.push_back(row.type);
    }
    return text;
}

} // namespace kopra
