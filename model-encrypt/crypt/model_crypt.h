#pragma once

// The model container: a 32-byte header, then Encipher(Compress(plain model)).
//   0  3 bytes magic (each byte XOR kContainerMagicXor spells LUNVEK_CONTAINER_MAGIC_TEXT)
//   12 u8  compression_algorithm: 0 none, 1 Huffman, 2 zlib
//   16 u32 decompress_buf_size (little-endian): the plain size for zlib
//   20 u32 compressed_file_size (little-endian): the payload size, file size - 32
// Other header bytes are written as zero and not read.

#include <stdint.h>

#define MODEL_COMPRESSION_NONE 0
#define MODEL_COMPRESSION_HUFFMAN 1
#define MODEL_COMPRESSION_ZLIB 2

// Checks the header, deciphers and decompresses a container held in memory. Returns 0 with a
// new malloc'd buffer (release with free) of the plain model and its size; -1 or the failing
// step's code (logged) otherwise, with no output handed out. Sizes announced by the container
// are checked against the input before anything is allocated for them.
int model_decrypt(const void* contexts, uint32_t salt, const unsigned char* input, uint32_t input_size,
                  unsigned char** output, uint32_t* output_size);

// The writer: compresses `plain` with `compression_algorithm` and enciphers it into a new
// malloc'd container that model_decrypt reads back byte for byte. Returns 0, or -1 (logged)
// for a bad argument, a compressor failure, no memory or a container over 4 GiB.
int model_encrypt(const void* contexts, uint32_t salt, const unsigned char* plain, uint32_t plain_size,
                  int compression_algorithm, unsigned char** output, uint32_t* output_size);
