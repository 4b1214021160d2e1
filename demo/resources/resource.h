// Resource and control numbers of the demo archive browser.
#pragma once

#define IDM_QUILLET 1001 // menu
#define IDA_QUILLET 1001 // accelerators
#define IDI_QUILLET 1002 // icon group
#define IDB_MEMBERS 1008 // member pictures, 12 x 13 each, side by side

#define IDM_OPEN 1002
#define IDM_PRINT 1003
#define IDM_DELETE 1004
#define IDM_VIEW 1005
#define IDM_EXIT 1006
#define IDM_WINFILE 1007

#define IDC_LISTING 70 // the list box

#define IDS_CONFIRM_DELETE 1007
#define IDS_NAME_TOO_LONG 1009
#define IDS_DROP_LEFT_OUT 1010
#define IDS_WINFILE_FAILED 1011
#define IDS_PRINT_FAILED 1012
#define IDS_NOT_RUN 1013
#define IDS_NO_FOLDER 1014
