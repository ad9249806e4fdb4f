/* str_slice.h from C: the declarations compile as C and link to the routines. */
#include <stdlib.h>
#include <string.h>

#include "str_slice.h"

int main(void) {
    char *tail = str_slice("hello world", -5, -1);
    char *middle = str_slice_n("a\0b\0c", 5, 1, -1);
    const int ok = tail != NULL && strcmp(tail, "worl") == 0 && str_slice(NULL, 0, 1) == NULL &&
                   middle != NULL && memcmp(middle, "\0b\0", 4) == 0 &&
                   str_slice_n("abc", 3, 0, 4) == NULL;
    free(tail);
    free(middle);
    return ok ? 0 : 1;
}
