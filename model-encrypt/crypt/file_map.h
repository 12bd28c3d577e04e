#pragma once

#include <stdint.h>

// Maps a whole regular file read-only and private. Returns 0 with the address and size, or -1
// (logged) for a null argument, a file that cannot be opened or examined, one that is not a
// regular file, is empty, does not fit a 32-bit size, or cannot be mapped.
int open_file_map(const char* path, void** addr, uint32_t* size);

// Unmaps what open_file_map returned; a null address does nothing.
void close_file_map(void* addr, uint32_t size);
