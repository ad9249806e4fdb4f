/* A parent project's own library, which links str_slice and is installed with it. */
#include <stdlib.h>
#include <string.h>

#include <str_slice.h>

int parent_slices(void) {
    char *word = str_slice("hello world", 6, 11);
    const int ok = word != NULL && strcmp(word, "world") == 0;
    free(word);
    return ok;
}
