#pragma once

// Inflating a zlib payload while it is being deciphered. Deciphering runs on a helper thread,
// section by section, and the inflater follows it, so the cipher costs little more than its
// first section. Results are those of deciphering the whole payload and then calling zlib's
// uncompress on it.

#include <stdint.h>

// Deciphers the `payload_size` bytes at `cipher` into `plain` (its own buffer of that size) and
// inflates them into `dest` (`dest_size` bytes, not 0). Returns 0 with *decipher_ret set to the
// part decryption's code; when that is 0, *zlib_ret is the code uncompress would return and
// *inflated_size the bytes it wrote. Returns -1 when no helper thread could be started; nothing
// was done then.
int decipher_and_inflate(const void* contexts, uint32_t salt, const unsigned char* cipher, uint32_t payload_size,
                         unsigned char* plain, unsigned char* dest, uint32_t dest_size, int* decipher_ret,
                         int* zlib_ret, uint32_t* inflated_size);
