// The browser's binding to kopra32.dll: imported at load time, by ordinal.
#include "KopraImports.h"

extern "C" {
int WINAPI KAList(KAREQUEST* request);
int WINAPI KAExtract(KAREQUEST* request);
int WINAPI KAAppend(KAREQUEST* request);
int WINAPI KADelete(KAREQUEST* request);
LPCSTR WINAPI KAGetExtensionString(DWORD appendable);
void WINAPI KAErrMsg(int status, const KAREQUEST* request);
}

namespace quillet {

KopraCalls importedKopra() {
    return {KAList, KAExtract, KAAppend, KADelete, KAGetExtensionString, KAErrMsg};
}

} // namespace quillet
