// mrd32.dll: entry point, type names and the import extension list.
#include <windows.h>

#include <string>

#include "DispatchRules.h"
#include "Module.h"
#include "ProgressBar.h"
#include "mrd32.h"
#include "resource.h"

using namespace mrd::win;

extern "C" BOOL WINAPI DllEntryPoint(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        setModule(instance);
        registerProgressBarClass(instance); // a failure is ignored: dialogs then lack the bar
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // Unloaded by FreeLibrary while the process goes on: the class must not outlive the
        // code of its window procedure.
        unregisterProgressBarClass(instance);
    }
    return TRUE;
}

extern "C" int WINAPI ipTypFromName(LPSTR name, DWORD) {
    if (!name) return 0;
    CharUpperA(name);
    return mrd::typeFromUpperName(name);
}

extern "C" LPCSTR WINAPI ipGetImportExtensions(DWORD flags) {
    static char extensions[121]; // returned to callers; overwritten by the next call
    try {
        std::string text;
        if (flags & IPX_METAFILES) text += loadString(IDS_IMPORT_EXT_META, 60);
        if (flags & IPX_RASTERS) text += loadString(IDS_IMPORT_EXT_RASTER, 60);
        if (!text.empty() && text.back() == ';') text.pop_back();
        lstrcpynA(extensions, text.c_str(), sizeof extensions);
    } catch (...) {
        extensions[0] = '\0'; // no exception leaves the library
    }
    return extensions;
}
