/* What libsodium's utils.c takes from the parts of the library left out
 * here. Nothing in the program draws random bytes from it (keys come from
 * seeds, signatures are deterministic), so a call means misuse. */
#include <stdlib.h>
#include <stddef.h>

void sodium_misuse(void) { abort(); }

void randombytes_buf(void* const buf, const size_t size) {
    (void)buf;
    (void)size;
    abort();
}
