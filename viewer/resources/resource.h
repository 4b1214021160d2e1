// Resource numbers of the viewer (tambor32.exe and its language libraries).
#pragma once

// Menus, accelerators, icons
#define IDM_MAIN 100          // main menu, also the accelerator table's number
#define IDA_MAIN 100
#define IDM_EDITVIEW 32581    // text view's menu (Edit and Search)
#define IDM_LISTVIEW 32582    // listing view's menu (Edit)
#define IDI_MAIN 1001
#define IDI_CHILD 1002
#define IDC_WAIT_FIRST 301    // wait cursors 301 to 308
#define IDD_ABOUT 22000

// Gadget windows
#define IDW_STATUSBAR 32040
#define IDW_TOOLBAR 32041

// Commands (the File, Window and Exit numbers are the framework's stock ones)
#define CM_EXIT 24310
#define CM_EDITUNDO 24321
#define CM_EDITCUT 24322
#define CM_EDITCOPY 24323
#define CM_EDITPASTE 24324
#define CM_EDITDELETE 24325
#define CM_EDITCLEAR 24326
#define CM_EDITADD 24327
#define CM_EDITEDIT 24328
#define CM_FILENEW 24331
#define CM_FILEOPEN 24332
#define CM_FILESAVE 24333
#define CM_FILESAVEAS 24334
#define CM_FILEPRINT 24337
#define CM_FILEPRINTERSETUP 24338
#define CM_FILECLOSE 24339
#define CM_FILEPRINTPREVIEW 24340
#define CM_EDITFIND 24351
#define CM_EDITREPLACE 24352
#define CM_EDITFINDNEXT 24353
#define CM_CASCADECHILDREN 24361
#define CM_TILECHILDREN 24362
#define CM_ARRANGEICONS 24364
#define CM_CLOSECHILDREN 24365
#define CM_ADDFILES 1301
#define CM_HELPABOUT 2009

// Popup hints: the popups' own numbers
#define IDP_FILE 65535
#define IDP_EDIT 24320
#define IDP_SEARCH 24350
#define IDP_WINDOW 24360
#define IDP_HELP 2008

// Template descriptions
#define IDS_ARCHIVES 1100
#define IDS_TEXT 1101
#define IDS_SOURCE 1102
#define IDS_README 1103
#define IDS_HELPFILE 1104
#define IDS_PICTURES 1105
#define IDS_BITMAP 1106
#define IDS_EXTERNAL 1107
#define IDS_ADDFILTER 1108

// Listing (archive document and view, printout)
#define IDS_CONFIRM_CAPTION 1200
#define IDS_CONFIRM_DELETE 1201
#define IDS_CONFIRM_ADD 1202
#define IDS_ADD_TITLE 1203
#define IDS_LISTING_TITLE 1204
#define IDS_LISTING_HEADER 1205
#define IDS_UNSAFE_MEMBER 1210     // a member name that would lead out of its folder
#define IDS_LISTING_TOO_LONG 1211  // a listing beyond what the viewer reads

// The listing rows' pictures
#define IDB_ROW_PICTURE 3401
#define IDB_ROW_TEXT 3402
#define IDB_ROW_ARCHIVE 3403
#define IDB_ROW_PROGRAM 3404

// Print preview: the control bar's gadgets (their bitmaps have the same numbers) and the
// page text's two forms
#define IDB_PREVIEW_PREVIOUS 24500
#define IDB_PREVIEW_NEXT 24501
#define IDB_PREVIEW_ONEPAGE 24502
#define IDB_PREVIEW_TWOPAGES 24503
#define IDC_PREVIEW_PAGETEXT 24504
#define IDB_PREVIEW_DONE 24505
#define IDS_PREVIEW_PAGE_ONE 24506
#define IDS_PREVIEW_PAGE_TWO 24507

// Printing: the cancel dialog and its controls, the error box's texts (the framework loads
// them by the numbers in StockIds.h; tamborMDIClient.cpp checks that the two agree)
#define IDD_PRINTING 32599
#define IDC_PRINTING_TITLE 101
#define IDC_PRINTING_DEVICE 102
#define IDC_PRINTING_SPARE 103
#define IDC_PRINTING_PAGE 104
#define IDS_PRINT_NOT_PRINTED 32591
#define IDS_PRINT_NO_MEMORY 32592
#define IDS_PRINT_NO_DISK 32593
#define IDS_PRINT_CANCELED 32594
#define IDS_PRINT_ABORTED 32595
#define IDS_PRINT_ERROR 32596
#define IDS_PRINT_ERROR_CAPTION 32597
#define IDS_PRINTER_ERROR 32742

// About box controls
#define IDC_ABOUT_VERSION 22001
#define IDC_ABOUT_COPYRIGHT 22002
#define IDC_ABOUT_SPECIAL 22003
