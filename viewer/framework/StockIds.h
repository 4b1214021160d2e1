// The framework's stock command numbers and the string resources it loads itself. A program
// that uses the framework defines these strings in its own resources (and in every language
// library it ships).
#pragma once

namespace mdi {

enum StockCommand : unsigned {
    kCmExit = 24310,
    kCmFileNew = 24331,
    kCmFileOpen = 24332,
    kCmFileSave = 24333,
    kCmFileSaveAs = 24334,
    kCmFileClose = 24339,
    kCmCascade = 24361,
    kCmTile = 24362,
    kCmArrangeIcons = 24364,
    kCmCloseChildren = 24365,
};

enum StockString : unsigned {
    kIdsUnableToOpen = 32504,    // "Unable to open document."
    kIdsReadError = 32506,       // "Document read error."
    kIdsNoMemoryForView = 32511, // "Insufficient memory for view."
    kIdsAlreadyLoaded = 32512,   // "Document already loaded."
    kIdsLockIndicators = 32530,  // "EXT|CAPS|NUM|SCRL|OVR|REC"
    // Printing: the error box after a job and its reasons, the printer exception.
    kIdsPrintNotPrinted = 32591,   // "'%s' not printed. %s."
    kIdsPrintNoMemory = 32592,     // "Out of memory"
    kIdsPrintNoDisk = 32593,       // "Out of disk space"
    kIdsPrintCanceled = 32594,     // "Printing canceled"
    kIdsPrintAborted = 32595,      // "Printing aborted in Print Manager"
    kIdsPrintError = 32596,        // "Error encountered during print"
    kIdsPrintErrorCaption = 32597, // "Print Error"
    kIdsPrinterError = 32742,      // "Printer error"
};

// The cancel dialog of a print job: "Now printing Page %d of" (104, hidden until the first
// page), an unnumbered "Now printing" (hidden from then on), "'%s' on the" (101, the job's
// title), "%s on %s" (102, device and port), 103 (hidden, empty) and Cancel.
enum StockDialog : unsigned {
    kDlgPrinting = 32599,
    kIdcPrintingTitle = 101,
    kIdcPrintingDevice = 102,
    kIdcPrintingSpare = 103,
    kIdcPrintingPage = 104,
};

// MDI children's window-menu entries start here (the MDI client numbers them itself).
constexpr unsigned kFirstChildId = 0xFF00;

} // namespace mdi
