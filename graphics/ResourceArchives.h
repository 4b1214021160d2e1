#pragma once
// Archives of type "ARCHIV" in the library's resources, and the fax decoder's tables kept in
// one of them ("FAXTBL"). Our TIFF codec has its fax tables built in, so the library ships no
// "FAXTBL"; the loader serves whatever module holds one.
#include <windows.h>

#include "ResourceArchive.h"

namespace mrd::win {

// A movable block holding the unpacked member `member` (exactly; nullptr: the first) of the
// "ARCHIV" resource `resource` of `instance`, without its first `skip` bytes; 0 when the
// resource or member is missing, damaged, or memory is short. The caller owns the block.
HGLOBAL loadArchiveMember(HINSTANCE instance, LPCSTR resource, LPCSTR member, DWORD skip);

// Loads "FAXTBL" of `instance` (first member) once and fills the pointer table; 1 when the
// tables are available (now or from before), 0 when not.
int loadFaxTables(HINSTANCE instance);
// Frees the tables; the next use loads them again.
void releaseFaxTables();
// The pointer table while the tables are loaded, else nullptr.
const mrd::FaxPointerTable* faxTables();

} // namespace mrd::win
