/* The README's display-name example, compiled as it stands there and run on
 * names to keep whole, to cut (never inside a cluster) and to refuse. Each
 * call's output is followed by its result in brackets; CTest compares all of
 * it with what the README promises. */
#include "readme_display_name.c"

int main(void) {
    const char *const names[] = {
        "Ana",
        "aaaaaaaaaaaaaaaaaaaaaaaaa",                                       /* 25 letters */
        "xxxxxxxxxxxxxxxxxxx\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9", /* 19 + a couple */
        "xxxxxxxxxxxxxxxxxxx\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9!",
        "xxxxxxxxxxxxxxxxxxxe\xcc\x81\xcc\x81z", /* the accents stay on the e */
        "Bob\xff",
        "yyyyyyyyyyyyyyyyyyyy\xff", /* the 21st code point decides where the 20th ends */
    };
    for (size_t i = 0; i < sizeof names / sizeof names[0]; i++) {
        printf("[%d]\n", print_display_name(names[i]));
    }
    return 0;
}
