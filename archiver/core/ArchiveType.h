#pragma once
// Archive type codes and detection, shared by the archiver library and its tests.
#include <string_view>

#include "ByteSource.h"

namespace kopra {

enum ArchiveType : int {
    kTypeNone = 0,
    kTypeLZH = 1,
    kTypeARC = 2,
    kTypeARJ = 3,
    kTypeZIP = 4,
    kTypeRAR = 5,
    kTypeTAR = 6,
    kTypeZOO = 7,
};

// "LZH" ... "ZOO" for codes 1 to 7; "" for 0 and anything outside the table.
const char* archiveTypeName(int code);

// The type whose name equals the text after the last '.' of the whole name (case ignored),
// or kTypeNone. Nothing is opened.
int archiveTypeByExtension(std::string_view fileName);

// The type found by looking at the contents: the ZIP end-record probe, then the scan of the
// first 32,768 bytes; a program without a mark there is searched on for a RAR marker (a
// self-extracting archive) through its first MiB. Any failure (seek, short file, no memory)
// gives kTypeNone.
int archiveTypeByContent(common::ByteSource& file);

} // namespace kopra
