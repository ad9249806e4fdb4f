/* str_slice.h from C: the declarations compile as C and link to the routines. */
#include <stdlib.h>
#include <string.h>

#include "str_slice.h"

/* Calls the routines from C on literals and folds the answers into one exit status. main makes its
   slices first, compares them in one && chain that also runs spans_agree and
   heads_tails_counts_agree, then frees them. The helpers reuse their out-parameters from call to
   call, so the order of terms matters: in spans_agree the refused "\xc3" must leave `from` at the
   3 set by the call before it. */
static int spans_agree(void) {
    size_t from = 0, to = 0;
    return str_span("hello world", -5, -1, &from, &to) == 1 && from == 6 && to == 10 &&
           str_span_n("a\0b\0c", 5, 1, -1, &from, &to) == 1 && from == 1 && to == 4 &&
           str_span_utf8("h\xc3\xa9llo", 1, 2, &from, &to) == 1 && from == 1 && to == 3 &&
           str_span_utf8_n("\xe4\xb8\xad\0\xf0\x9f\x98\x80", 8, -2, -1, &from, &to) == 1 &&
           from == 3 && to == 4 && str_span_utf8("\xc3", 0, 1, &from, &to) == 0 && from == 3 &&
           str_span(NULL, 0, 1, &from, &to) == 0 && str_span_n("abc", 3, 0, 1, NULL, &to) == 0 &&
           str_span_graphemes("ae\xcc\x81z", 1, 2, &from, &to) == 1 && from == 1 && to == 4 &&
           str_span_graphemes_n("\xf0\x9f\x87\xba\xf0\x9f\x87\xb8", 8, -1, 1, &from, &to) == 1 &&
           from == 0 && to == 8;
}

static int heads_tails_counts_agree(void) {
    size_t at = 0, count = 0;
    /* Fourteen bytes: Z at 0, a two-byte letter at 1, e at 3, a space at 4, a flag of two
       four-byte code points at 5 and 9, ! at 13. The literal is split because the e would be read
       as another hex digit of \xb6. */
    const char *name =
        "Z\xc3\xb6"
        "e \xf0\x9f\x87\xba\xf0\x9f\x87\xb8!";
    /* SIZE_MAX lifts one of the two limits, count or bytes. Five clusters need 13 bytes, so a
       limit of 12 stops the head at 5, before the flag. */
    return str_head_utf8(name, 2, SIZE_MAX, &at) == 1 && at == 3 &&
           str_head_utf8_n(name, 14, SIZE_MAX, 2, &at) == 1 && at == 1 &&
           str_tail_utf8(name, 2, SIZE_MAX, &at) == 1 && at == 9 &&
           str_tail_utf8_n(name, 14, SIZE_MAX, 5, &at) == 1 && at == 9 &&
           str_head_graphemes(name, 5, SIZE_MAX, &at) == 1 && at == 13 &&
           str_head_graphemes_n(name, 14, 5, 12, &at) == 1 && at == 5 &&
           str_tail_graphemes(name, 2, SIZE_MAX, &at) == 1 && at == 5 &&
           str_tail_graphemes_n(name, 14, SIZE_MAX, 8, &at) == 1 && at == 13 &&
           str_count_utf8(name, &count) == 1 && count == 7 &&
           str_count_utf8_n(name, 14, &count) == 1 && count == 7 &&
           str_count_graphemes(name, &count) == 1 && count == 6 &&
           str_count_graphemes_n(name, 14, &count) == 1 && count == 6 &&
           str_valid_utf8(name) == 14 && str_valid_utf8_n("ab\xff", 3) == 2 &&
           str_head_graphemes("Bob\xff", 20, SIZE_MAX, &at) == 0;
}

int main(void) {
    char *tail = str_slice("hello world", -5, -1);
    char *middle = str_slice_n("a\0b\0c", 5, 1, -1);
    char *accented = str_slice_utf8("h\xc3\xa9llo", 1, 2);
    char *wide = str_slice_utf8_n("\xe4\xb8\xad\0\xf0\x9f\x98\x80", 8, -2, -1);
    char *accent = str_slice_graphemes("cafe\xcc\x81!", 3, 4);
    char *nul = str_slice_graphemes_n("a\0\xcc\x81", 4, 1, 2);
    /* Results that hold a NUL are compared with memcmp, terminator included; strcmp would stop at
       the NUL. */
    const int ok = tail != NULL && strcmp(tail, "worl") == 0 && str_slice(NULL, 0, 1) == NULL &&
                   middle != NULL && memcmp(middle, "\0b\0", 4) == 0 &&
                   str_slice_n("abc", 3, 0, 4) == NULL && accented != NULL &&
                   strcmp(accented, "\xc3\xa9") == 0 && wide != NULL &&
                   memcmp(wide, "\0", 2) == 0 && str_slice_utf8("\xc3", 0, 1) == NULL &&
                   spans_agree() && accent != NULL && strcmp(accent, "e\xcc\x81") == 0 &&
                   nul != NULL && memcmp(nul, "\0", 2) == 0 &&
                   str_slice_graphemes("\xf0\x9f\x87\xba\xf0\x9f\x87\xb8", 0, 2) == NULL &&
                   heads_tails_counts_agree();
    free(tail);
    free(middle);
    free(accented);
    free(wide);
    free(accent);
    free(nul);
    return ok ? 0 : 1;
}
