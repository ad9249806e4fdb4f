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
    char *chars = str_slice_utf8("h\xc3\xa9llo", 1, 3);
    char *chars_n = str_slice_utf8_n("x\xe4\xb8\xad", 4, -1, 2);
    if (tail == NULL || known == NULL || str_slice("hello world", 0, 12) != NULL || chars == NULL ||
        chars_n == NULL) {
        return 1;
    }
    printf("%s\n%s\n%s\n%s\n", tail, known, chars, chars_n);
    free(tail);
    free(known);
    free(chars);
    free(chars_n);
    return 0;
}
