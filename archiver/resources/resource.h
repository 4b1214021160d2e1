// Resource numbers of kopra32. The messages of the status codes use the code as their number.
#pragma once

#define IDS_NO_COMMAND_INTERPRETER 1001
#define IDS_CREATEPROCESS_FAILED 1002
#define IDS_DOS_PACKER_MISSING 1003

#define IDS_ARCHIVE_NOT_FOUND 2020
#define IDS_BROKEN_ARCHIVE 2021
#define IDS_FILE_IO 2023
#define IDS_CRC 2024
#define IDS_INSTANCE 2026
#define IDS_FILE_NOT_FOUND 2027
#define IDS_STOPPED 2028
#define IDS_TYPE_NOT_SUPPORTED 2029
#define IDS_SUPPORT_DLL 2030
#define IDS_DOS_BOX 2051
#define IDS_TEMP_FILE 2052
#define IDS_ILLEGAL_PARAMETER 2053
#define IDS_NO_MEMORY 2054
