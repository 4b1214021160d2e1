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
};

// MDI children's window-menu entries start here (the MDI client numbers them itself).
constexpr unsigned kFirstChildId = 0xFF00;

} // namespace mdi
