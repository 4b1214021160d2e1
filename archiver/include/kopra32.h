/* kopra32: archiver interface library. Usable from C and C++. */
#ifndef KOPRA32_H
#define KOPRA32_H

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

/* The archive type of a file: by its extension, else by its contents; 0 when not known.
   Shows no message. Ordinal 10. */
int WINAPI KAIsArchiv(LPCSTR lpszFileName);

#ifdef __cplusplus
}
#endif

#endif
