/* Stand-in for the macOS SDK's stdio.h: the names this project uses. */
#ifndef STAND_IN_STDIO_H
#define STAND_IN_STDIO_H
#ifdef __cplusplus
extern "C" {
#endif
typedef struct __sFILE FILE;
extern FILE *__stdoutp;
#define stdout __stdoutp
int printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int fflush(FILE *stream);
#ifdef __cplusplus
}
#endif
#endif
