/* Stand-in for the macOS SDK's stdlib.h: the names this project uses, for a
 * link check with no SDK at hand. Not Apple's header. */
#ifndef STAND_IN_STDLIB_H
#define STAND_IN_STDLIB_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1
void *malloc(size_t size);
void free(void *block);
char *getenv(const char *name);
void exit(int status) __attribute__((noreturn));
#ifdef __cplusplus
}
#endif
#endif
