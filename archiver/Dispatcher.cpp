/*
 * Runs one operation for a request. The type comes from nArchiveType or, when that is zero, from
 * KAIsArchiv. chooseRow then picks an installed support library row or else the DOS program row.
 */
#include "Dispatcher.h"

#include <new>

#include "ArchiveType.h"
#include "ArchiverTable.h"
#include "DosProgram.h"
#include "FileSearch.h"
#include "SupportLibrary.h"

namespace kopra {

int dispatch(KAREQUEST& request, const char* operation) {
    try {
        int type = request.nArchiveType ? request.nArchiveType : KAIsArchiv(request.lpstrArchive);
        const char* typeName = archiveTypeName(type);
        if (!typeName[0]) return KAERR_TYPE_NOT_SUPPORTED;
        if (!request.lpstrArchive) return KAERR_ILLEGAL_PARAMETER;

        const ArchiverRow* row = chooseRow(typeName, operation, fileFound);
        if (!row) return KAERR_TYPE_NOT_SUPPORTED;
        if (row->isSupportLibrary()) return callSupportLibrary(request, *row);
        return runDosProgram(request, *row);
    } catch (const std::bad_alloc&) {
        return KAERR_NO_MEMORY;
    } catch (...) {
        return KAERR_DOS_BOX;
    }
}

} // namespace kopra
