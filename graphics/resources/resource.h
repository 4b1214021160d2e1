// Resource numbers of mrd32.dll. Plain definitions only: the .rc file, the DLL and the
// portable dialog logic all include this.
#pragma once

// Error texts carry the number of their code (1 to 29).

// File dialogs.
#define IDS_IMPORT_FILTER_META 1000
#define IDS_IMPORT_FILTER_RASTER 1001
#define IDS_IMPORT_EXT_META 1002
#define IDS_IMPORT_EXT_RASTER 1003
#define IDS_IMPORT_TITLE 1004
#define IDS_EXPORT_FILTER_META 1010
#define IDS_EXPORT_FILTER_RASTER 1011
#define IDS_EXPORT_EXT_META 1012
#define IDS_EXPORT_EXT_RASTER 1013
#define IDS_EXPORT_TITLE 1014

// Texts of ours that have no number of their own in the interface.
#define IDS_ERROR_CAPTION 1020  // "MERIDAN Grafikbibliothek..."
#define IDS_ERROR_UNKNOWN 1021  // "Ungültiges Fehlerkennzeichen"
#define IDS_SUBFORMAT_LABEL 1022 // "Sub-Format:"

// Entries of the save dialog's sub-format box.
#define IDS_SUB_UNCOMPRESSED 1030
#define IDS_SUB_PACKBITS 1031
#define IDS_SUB_MH 1032
#define IDS_SUB_G3 1033
#define IDS_SUB_G4 1034
#define IDS_SUB_LZW 1035
#define IDS_SUB_GRAY 1036
#define IDS_SUB_GRAY_LZW 1037
#define IDS_SUB_Q10 1038
#define IDS_SUB_Q20 1039
#define IDS_SUB_Q40 1040
#define IDS_SUB_Q60 1041
#define IDS_SUB_Q80 1042
#define IDS_SUB_NONE 1043

// Progress dialog.
#define IDD_WAITBOX "WAITBOX"
#define IDC_PROGRESS_BAR 257
#define IDC_SUBFORMAT_BOX 732
