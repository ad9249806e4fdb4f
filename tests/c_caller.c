/* str_slice.h from C: the declaration compiles as C and links to the routine. */
#include <stdlib.h>
#include <string.h>

#include "str_slice.h"

int main(void) {
    char *tail = str_slice("hello world", -5, -1);
    const int ok = tail != NULL && strcmp(tail, "worl") == 0 && str_slice(NULL, 0, 1) == NULL;
    free(tail);
    return ok ? 0 : 1;
}
