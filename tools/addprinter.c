/* Adds a PostScript printer that writes every job to one file, and makes it the default.
   Used once by tools/bootstrap on the private Wine prefix: addprinter NAME DOSPATH */
#include <windows.h>
#include <winspool.h>
#include <stdio.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: addprinter NAME DOSPATH\n");
        return 2;
    }
    const char* name = argv[1];
    char* port = argv[2];

    /* Wine's generic PPD is a resource of winspool.drv. */
    HMODULE spool = LoadLibraryExA("winspool.drv", NULL, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC res = spool ? FindResourceA(spool, MAKEINTRESOURCEA(1), "PPDFILE") : NULL;
    HGLOBAL mem = res ? LoadResource(spool, res) : NULL;
    const char* ppd = mem ? (const char*)LockResource(mem) : NULL;
    if (!ppd) {
        fprintf(stderr, "addprinter: no generic PPD in winspool.drv\n");
        return 1;
    }
    DWORD size = SizeofResource(spool, res), len = 0;
    while (len < size && ppd[len]) ++len;

    char ppdPath[MAX_PATH];
    GetSystemDirectoryA(ppdPath, MAX_PATH);
    lstrcatA(ppdPath, "\\generic.ppd");
    HANDLE f = CreateFileA(ppdPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    if (f == INVALID_HANDLE_VALUE || !WriteFile(f, ppd, len, &written, NULL) || written != len) {
        fprintf(stderr, "addprinter: cannot write %s\n", ppdPath);
        return 1;
    }
    CloseHandle(f);

    AddPrintProcessorA(NULL, NULL, "wineps.drv", "wineps");

    DRIVER_INFO_3A di = {0};
    di.cVersion = 3;
    di.pName = (char*)name;
    di.pDriverPath = "wineps.drv";
    di.pDataFile = ppdPath;
    di.pConfigFile = "wineps.drv";
    di.pDefaultDataType = "RAW";
    if (!AddPrinterDriverExA(NULL, 3, (BYTE*)&di, APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY)) {
        fprintf(stderr, "addprinter: AddPrinterDriverEx failed (%lu)\n", GetLastError());
        return 1;
    }

    PRINTER_INFO_2A pi = {0};
    pi.pPrinterName = (char*)name;
    pi.pDriverName = (char*)name;
    pi.pDatatype = "RAW";
    pi.pPortName = port;
    pi.pPrintProcessor = "WinPrint";
    HANDLE printer = AddPrinterA(NULL, 2, (BYTE*)&pi);
    if (!printer && GetLastError() != ERROR_PRINTER_ALREADY_EXISTS) {
        fprintf(stderr, "addprinter: AddPrinter failed (%lu)\n", GetLastError());
        return 1;
    }
    if (printer) ClosePrinter(printer);
    if (!SetDefaultPrinterA(name)) {
        fprintf(stderr, "addprinter: SetDefaultPrinter failed (%lu)\n", GetLastError());
        return 1;
    }
    printf("default printer %s writes to %s\n", name, port);
    fflush(stdout);
    return 0;
}
