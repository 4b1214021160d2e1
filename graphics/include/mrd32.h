/* mrd32.dll: conversion between picture files and Windows picture objects (packed DIBs in
 * movable global memory, metafiles). All functions use the Windows API calling convention.
 *
 * Ownership: a DIB or metafile returned by the library belongs to the caller (GlobalFree,
 * DeleteMetaFile); one passed in stays the caller's. The strings returned by
 * ipGetImportExtensions and ipErrorText are the library's and are overwritten by the next
 * call. The library serves one thread and runs one conversion at a time. */
#ifndef MRD32_H
#define MRD32_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Format type codes: one bit each, a call carries exactly one; 0 is "unknown". */
#define IPT_WMF 1
#define IPT_DXF 2
#define IPT_BMP 4
#define IPT_TIF 8
#define IPT_GIF 16
#define IPT_PCX 32
#define IPT_JPG 128

/* Flags word. */
#define IPF_ERRORBOX 0x0001u  /* show failures; readers and ipImport then return 0 */
#define IPF_SUBFORMAT 0x0002u /* save dialog with sub-format box; TIFF compress; JPEG optimise */
#define IPF_DIALOG 0x0004u    /* ask for the file name (needs a parent window) */
#define IPF_DIB 0x0008u       /* ipImport: the caller accepts a packed DIB */
#define IPF_META 0x0010u      /* ipImport: the caller accepts a metafile */
#define IPF_TIFF_MASK 0x00E0u /* TIFF and fax compression sub-format */
#define IPF_NOPROGRESS 0x0100u /* no conversion state (set by the dispatchers for readers) */
#define IPF_QUIET 0x0200u     /* no codec warning boxes; TIFF/fax writers: greyscale */
#define IPF_JPEG_QUALITY 0xF000u /* JPEG quality sub-format */

/* Sub-format values the save dialog ORs into the flags. */
#define IPF_TIFF_NONE 0x0020u
#define IPF_TIFF_LZW 0x0040u
#define IPF_TIFF_MH 0x0060u
#define IPF_TIFF_G3 0x0080u
#define IPF_TIFF_G4 0x00A0u
#define IPF_TIFF_PACKBITS 0x00C0u
#define IPF_TIFF_GRAY 0x0200u
#define IPF_TIFF_GRAY_LZW 0x0240u
#define IPF_JPEG_Q10 0x1000u
#define IPF_JPEG_Q20 0x2000u
#define IPF_JPEG_Q40 0x4000u
#define IPF_JPEG_Q60 0x6000u
#define IPF_JPEG_Q80 0x8000u

/* Error codes (each has a German text: ipErrorText). Readers return a handle or one of
 * these; any value from 1 to 32 is an error code. */
#define IPE_CLOSE 1
#define IPE_CREATE 2
#define IPE_OPEN 3
#define IPE_READ 4
#define IPE_WRITE 6
#define IPE_NOTTIFF 7
#define IPE_EOF 8
#define IPE_TIFFCODEC 9
#define IPE_NOTAG 10
#define IPE_CONVERSION 11
#define IPE_STRIPS 12
#define IPE_TIFFTAGS 13
#define IPE_NOMEMORY 14
#define IPE_TIFFUNSUPPORTED 15
#define IPE_NOTFOUND 16
#define IPE_NOTGIF 17
#define IPE_CANCELLED 19
#define IPE_COLOURS 20
#define IPE_BUSY 21
#define IPE_NOTBMP 22
#define IPE_PARAMETERS 23
#define IPE_NOTWMF 24
#define IPE_NOTPCX 25
#define IPE_FLTERROR 26
#define IPE_FLTINVALID 27
#define IPE_DXF 29

#define IP_ISERROR(result) ((UINT_PTR)(result) >= 1 && (UINT_PTR)(result) <= 32)

/* Progress callback: non-zero to go on, 0 to cancel. */
typedef int(CALLBACK* IPPROGRESSPROC)(void);

/* Lists for ipGetImportExtensions (not the IPF_ flags, though the same bits). */
#define IPX_METAFILES 0x0008u /* "*.WMF;*.DXF" */
#define IPX_RASTERS 0x0010u   /* "*.BMP;*.TIF;*.GIF;*.PCX;*.JPG" */

/* The extension lists asked for, ";"-joined. */
LPCSTR WINAPI ipGetImportExtensions(DWORD flags);

/* Reads a picture. name: "file" or "file;name whose extension gives the type" (at most 127
 * characters: longer names give IPE_PARAMETERS); with IPF_DIALOG the chosen name comes back
 * in it (128 characters). size: rendering size, needed when a metafile must become a DIB.
 * Returns 0 (also for an unknown type or a cancelled dialog: then no picture) or an error. */
int WINAPI ipImport(HGLOBAL* dib, HMETAFILE* metafile, LPSTR name, DWORD flags,
                    IPPROGRESSPROC progress, int type, HWND parent, SIZE* size);

/* Writes a DIB or metafile as the given type (or the one chosen in the save dialog).
 * name: in/out buffer of 128 characters, or NULL with IPF_DIALOG. Returns 0 or an error. */
int WINAPI ipExport(LPSTR name, DWORD flags, IPPROGRESSPROC progress, int type, HWND parent,
                    SIZE* size, HGLOBAL dib, HMETAFILE metafile);

/* BMP or headerless DIB file -> packed DIB, or an error code (IPE_NOTBMP). */
HGLOBAL WINAPI ipBmp2Dib(LPCSTR name, DWORD flags, IPPROGRESSPROC progress);
/* GIF file -> 8-bit packed DIB of the logical screen (every image drawn onto it, one shared
 * table of at most 256 colours), or an error code. Polls the progress every 256 codes. */
HGLOBAL WINAPI ipGif2Dib(LPCSTR name, DWORD flags, IPPROGRESSPROC progress);
/* PCX file -> 1-, 4- or 8-bit packed DIB, or an error code. Polls the progress per row. */
HGLOBAL WINAPI ipPcx2Dib(LPCSTR name, DWORD flags, IPPROGRESSPROC progress);
/* Packed DIB -> BMP file: 0 or IPE_WRITE. */
int WINAPI ipDib2Bmp(LPCSTR name, DWORD flags, IPPROGRESSPROC progress, HGLOBAL dib);
/* DXF drawing -> memory metafile in about 5000 logical units, or an error code (IPE_OPEN,
 * IPE_DXF, IPE_CANCELLED, IPE_BUSY, IPE_NOMEMORY). Polls the progress every 256 groups. */
HMETAFILE WINAPI ipDxf2Meta(LPCSTR name, DWORD flags, IPPROGRESSPROC progress);
/* .WMF file (plain or placeable) -> memory metafile, an error code (IPE_OPEN, IPE_NOTWMF for a
 * file that is no metafile or whose records do not fit it), or 0 when the system refuses it. */
HMETAFILE WINAPI ipWmf2Meta(LPCSTR name, DWORD flags, IPPROGRESSPROC progress);
/* Metafile -> placeable .WMF file (bounding box from the last window origin and extent, 254
 * units per inch): 0 or an error code (shown with IPF_ERRORBOX and still returned). */
int WINAPI ipMeta2Wmf(LPCSTR name, DWORD flags, IPPROGRESSPROC progress, HMETAFILE metafile);
/* Renders a metafile on white into a DIB of size->cx x size->cy pixels at the screen's depth
 * (24 bits for screens deeper than 8), or IPE_NOMEMORY. */
HGLOBAL WINAPI ipMeta2Dib(HMETAFILE metafile, SIZE* size);
/* Packed DIB -> metafile that stretches it over a window of 1000 x 1000, or IPE_NOMEMORY (also
 * for DIBs that have no colour table and are not 24 bits). The size is not used. */
HMETAFILE WINAPI ipDib2Meta(HGLOBAL dib, SIZE* size);
/* Metafile record callback: `data` points to a 22-byte placeable header whose bounding box
 * follows the window origin and extent records. Always 1. */
int CALLBACK EnumMetaSize(HDC dc, HANDLETABLE* objects, METARECORD* record, int count,
                          LPARAM data);
/* Greys a DIB: the same handle (colour table greyed) or, for 24 bits, a new 8-bit DIB that
 * replaces it (the old handle is freed); 0 when the DIB cannot be greyed (it is unchanged). */
HGLOBAL WINAPI GrayDIB(HGLOBAL dib);

/* Upper-cases name in place and returns the type of the first of ".WMF", ".DXF", ".BMP",
 * ".DIB", ".TIF", ".GIF", ".PCX", ".JPG" found anywhere in it, else 0. */
int WINAPI ipTypFromName(LPSTR name, DWORD ignored);

LPCSTR WINAPI ipErrorText(int code);
int WINAPI ipErrorMsg(int code);

/* Window and dialog procedures of the progress window and of the save dialog's hook. */
INT_PTR CALLBACK A0(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ProBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR CALLBACK OpenFileNameDialogHook(HWND dialog, UINT message, WPARAM wParam,
                                         LPARAM lParam);
BOOL WINAPI DllEntryPoint(HINSTANCE instance, DWORD reason, LPVOID reserved);

#ifdef __cplusplus
}
#endif

#endif /* MRD32_H */
