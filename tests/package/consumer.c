/* A program that takes str_slice from outside: installed, or as a subproject.
 * It compiles as C and as C++. */
#include <stdio.h>
#include <stdlib.h>

#include <str_slice.h>

#ifdef NDEBUG
#error "the parent's build type was changed: NDEBUG is defined"
#endif

int main(void) {
    char *tail = str_slice("hello world", -5, -1);
    char *known = str_slice_n("a\0b\0c", 5, -3, -2);
    if (tail == NULL || known == NULL || str_slice("hello world", 0, 12) != NULL) {
        return 1;
    }
    printf("%s\n%s\n", tail, known);
    free(tail);
    free(known);
    return 0;
}
