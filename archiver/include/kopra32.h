/* kopra32: archiver interface library. Lists, extracts, adds and deletes the members of LZH,
   ARC, ARJ, ZIP, RAR, TAR and ZOO archives through support libraries or DOS archiver
   programs. Usable from C and C++; every function uses the Windows API calling convention and
   is exported by undecorated name at a fixed ordinal (given with each declaration). */
#ifndef KOPRA32_H
#define KOPRA32_H

#include <stddef.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Archive type codes returned by KAIsArchiv; the type name is also the file extension. */
#define KAT_NONE 0
#define KAT_LZH 1
#define KAT_ARC 2
#define KAT_ARJ 3
#define KAT_ZIP 4
#define KAT_RAR 5
#define KAT_TAR 6
#define KAT_ZOO 7

/* KAREQUEST.dwFlags: extract or store members without their directory paths. */
#define KAF_NOPATHS 0x200
/* KAREQUEST.dwFlags: the caller states the size of lpstrListing in cbListing. A listing that
   does not fit is not cut: KAList returns KAERR_LISTING_TOO_LONG, leaves the empty text in
   lpstrListing and sets cbNeeded, so that the caller can provide that many bytes and ask
   again. A listing of exactly cbListing bytes, its NUL included, fits. With cbListing 0
   nothing is written: the call only tells the size. */
#define KAF_LISTINGSIZE 0x400

/* The size of lpstrListing when KAF_LISTINGSIZE is not set. A listing that does not fit is
   cut after its last whole line, and a last line "(N more members)" with empty columns
   tells how many members are missing. */
#define KA_LISTING_SIZE 65535

/* The longest listing the library delivers, NUL included (64 MiB), and also how much of a DOS
   archiver's output it reads. With KAF_LISTINGSIZE a longer listing is never written, however
   large cbListing: cbNeeded is then above this size. A caller that grows its buffer as asked
   stops here. */
#define KA_LISTING_MAX 0x4000000

/* Callback codes. KACB_BUSY comes from this library while a DOS archiver runs: right after
   the start and then every 200 ms; answering KACB_STOP ends the archiver and the operation
   returns KAERR_STOPPED. KACB_FILE (after lpstrCurrentFile is set) and KACB_PERCENT (after
   nPercent is set) come from support libraries. */
#define KACB_BUSY 1
#define KACB_FILE 2
#define KACB_PERCENT 3
#define KACB_STOP 2

/* Status codes. The text of each is the library's string resource of the same number
   (KAErrMsg shows it). This library itself returns 2028, 2029, 2030, 2051, 2053, 2054 and 2055; a
   support library's own status is passed back unchanged. */
#define KA_OK 0
#define KAERR_ARCHIVE_NOT_FOUND 2020 /* "Archiv File not found" */
#define KAERR_BROKEN_ARCHIVE 2021
#define KAERR_FILE_IO 2023
#define KAERR_CRC 2024
#define KAERR_INSTANCE 2026
#define KAERR_FILE_NOT_FOUND 2027
#define KAERR_STOPPED 2028          /* the callback answered KACB_STOP */
#define KAERR_TYPE_NOT_SUPPORTED 2029 /* no type, or no archiver for type and operation */
#define KAERR_SUPPORT_DLL 2030      /* support library cannot be loaded or lacks the entry */
#define KAERR_DOS_BOX 2051 /* DOS archiver missing, not startable, or exit code not 0 */
#define KAERR_TEMP_FILE 2052
#define KAERR_ILLEGAL_PARAMETER 2053 /* e.g. lpstrListing null in KAList */
#define KAERR_NO_MEMORY 2054
#define KAERR_LISTING_TOO_LONG 2055 /* "Listing longer than the buffer"; see cbNeeded */

struct tagKAREQUEST;
typedef LONG(CALLBACK* KACALLBACK)(LONG code, struct tagKAREQUEST* request);

/* The request record: 96 bytes, little-endian, fixed offsets (checked below). Zero it, then
   fill it in. Support libraries receive a pointer to the caller's record. */
#include <pshpack4.h>
typedef struct tagKAREQUEST {
    DWORD lStructSize;   /*  0: 96; not read by the library */
    HWND hwndOwner;      /*  4: owner of message boxes shown for this request; may be null */
    LPCSTR lpstrArchive; /*  8: archive file name, relative or full */
    /* 12: member names or wildcards separated by blanks or semicolons; null means "*.*"
       (Extract, Append, Delete). A name in double quotes may hold blanks and semicolons
       ("\"my file.txt\";b.txt"); it reaches the archiver quoted, as one argument. Not used
       when a DOS archiver lists. */
    LPCSTR lpstrFiles;
    LPCSTR lpstrDirectory;   /* 16: working directory for Extract and Append; null: current */
    DWORD dwFlags;           /* 20: KAF_NOPATHS or 0 */
    KACALLBACK lpfnCallback; /* 24: progress and stop callback, or null */
    /* 28: receives KAList's listing: one line per member, six columns (name, size,
       compressed size, ratio, date, time) each followed by a TAB, each line by an LF, the
       whole by a NUL. The caller provides KA_LISTING_SIZE bytes, or cbListing bytes with
       KAF_LISTINGSIZE. */
    LPSTR lpstrListing;
    HWND hwndProgress;         /* 32: for the caller's callback; not read by the library */
    BYTE reserved1[6];         /* 36 */
    SHORT nArchiveType;        /* 42: KAT_ code overriding detection; 0 = detect */
    LPCSTR lpstrCurrentFile;   /* 44: set by support libraries before KACB_FILE */
    LONG nPercent;             /* 48: set by support libraries before KACB_PERCENT */
    DWORD cbListing;           /* 52: with KAF_LISTINGSIZE: bytes at lpstrListing */
    /* 56: set with KAERR_LISTING_TOO_LONG: the bytes the whole listing needs, NUL included */
    DWORD cbNeeded;
    BYTE reserved2[36];        /* 60 */
} KAREQUEST, *LPKAREQUEST;
#include <poppack.h>

/* The layout is fixed: a compiler that lays the record out differently fails here. */
#if !defined(_WIN64)
typedef char KAREQUEST_size_is_96[sizeof(KAREQUEST) == 96 ? 1 : -1];
typedef char KAREQUEST_hwndOwner_at_4[offsetof(KAREQUEST, hwndOwner) == 4 ? 1 : -1];
typedef char KAREQUEST_lpstrArchive_at_8[offsetof(KAREQUEST, lpstrArchive) == 8 ? 1 : -1];
typedef char KAREQUEST_lpstrFiles_at_12[offsetof(KAREQUEST, lpstrFiles) == 12 ? 1 : -1];
typedef char KAREQUEST_lpstrDirectory_at_16[offsetof(KAREQUEST, lpstrDirectory) == 16 ? 1 : -1];
typedef char KAREQUEST_dwFlags_at_20[offsetof(KAREQUEST, dwFlags) == 20 ? 1 : -1];
typedef char KAREQUEST_lpfnCallback_at_24[offsetof(KAREQUEST, lpfnCallback) == 24 ? 1 : -1];
typedef char KAREQUEST_lpstrListing_at_28[offsetof(KAREQUEST, lpstrListing) == 28 ? 1 : -1];
typedef char KAREQUEST_hwndProgress_at_32[offsetof(KAREQUEST, hwndProgress) == 32 ? 1 : -1];
typedef char KAREQUEST_nArchiveType_at_42[offsetof(KAREQUEST, nArchiveType) == 42 ? 1 : -1];
typedef char KAREQUEST_lpstrCurrentFile_at_44[offsetof(KAREQUEST, lpstrCurrentFile) == 44 ? 1
                                                                                           : -1];
typedef char KAREQUEST_nPercent_at_48[offsetof(KAREQUEST, nPercent) == 48 ? 1 : -1];
typedef char KAREQUEST_cbListing_at_52[offsetof(KAREQUEST, cbListing) == 52 ? 1 : -1];
typedef char KAREQUEST_cbNeeded_at_56[offsetof(KAREQUEST, cbNeeded) == 56 ? 1 : -1];
#endif

/* The operations. Each blocks until the archiver has finished and returns a status. */

/* Lists the archive into lpstrListing (which gets the empty text first, and keeps it when
   the listing fails). lpstrListing null: KAERR_ILLEGAL_PARAMETER. Ordinal 1. */
int WINAPI KAList(LPKAREQUEST request);
/* Extracts the members named by lpstrFiles into lpstrDirectory. Ordinal 2. */
int WINAPI KAExtract(LPKAREQUEST request);
/* Adds the files named by lpstrFiles, taken from lpstrDirectory; creates the archive when it
   does not exist yet. Ordinal 3. */
int WINAPI KAAppend(LPKAREQUEST request);
/* Deletes the members named by lpstrFiles. Ordinal 4. */
int WINAPI KADelete(LPKAREQUEST request);

/* The same with the record built by the library; the type is always detected from the file.
   Note the argument orders: the directory comes before the member names. Ordinals 5 to 8. */
int WINAPI KAListDirect(HWND hwndOwner, LPCSTR lpstrArchive, LPCSTR lpstrFiles,
                        LPSTR lpstrListing, DWORD dwFlags, KACALLBACK lpfnCallback);
int WINAPI KAExtractDirect(HWND hwndOwner, LPCSTR lpstrArchive, LPCSTR lpstrDirectory,
                           LPCSTR lpstrFiles, DWORD dwFlags, KACALLBACK lpfnCallback);
int WINAPI KAAppendDirect(HWND hwndOwner, LPCSTR lpstrArchive, LPCSTR lpstrDirectory,
                          LPCSTR lpstrFiles, DWORD dwFlags, KACALLBACK lpfnCallback);
int WINAPI KADeleteDirect(HWND hwndOwner, LPCSTR lpstrArchive, LPCSTR lpstrFiles,
                          DWORD dwFlags, KACALLBACK lpfnCallback);

/* File dialog filter of the types that can be listed (flag 0) or appended to (non-zero) with
   the archivers installed, as "*.ARJ;*.ZIP"; empty when there are none. The text belongs to
   the library and stays valid until the next call. Ordinal 9. */
LPCSTR WINAPI KAGetExtensionString(DWORD flag);

/* The archive type of a file: by its extension, else by its contents; 0 when not known.
   Shows no message. Ordinal 10. */
int WINAPI KAIsArchiv(LPCSTR lpszFileName);

/* Shows the message box "KOPRA Problem" with the text of a status code, formatted with the
   request's archive name; owned by the request's hwndOwner. With a null request the box is
   task-modal and has no owner. Ordinal 12 (there is no 11). */
void WINAPI KAErrMsg(int code, const KAREQUEST* request);

#ifdef __cplusplus
}
#endif

#endif
