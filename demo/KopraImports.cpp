// The browser's binding to kopra32.dll: imported at load time, by ordinal (kopra32_ordinals.def).
#include "KopraImports.h"

namespace quillet {

KopraCalls importedKopra() {
    return {KAList, KAExtract, KAAppend, KADelete, KAGetExtensionString, KAErrMsg};
}

} // namespace quillet
