/*
 * Maps a whole regular file read-only into memory and hands out its address and size, which the
 * caller later gives back together to close_file_map.
 */
#include "crypt/file_map.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "crypt/crypt_log.h"

int open_file_map(const char* path, void** addr, uint32_t* size) {
    if (path == nullptr || addr == nullptr || size == nullptr) {
        CRYPT_LOGE("open_file_map: invalid parameters.\n");
        return -1;
    }
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        CRYPT_LOGE("open_file_map: failed to open %s. errno:%d\n", path, errno);
        return -1;
    }
    // Stays -1 until the mapping succeeds, so every failure below falls through to the one close;
    // the outputs are then left untouched.
    int ret = -1;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        CRYPT_LOGE("open_file_map: failed to fstat %s. fd:%d errno:%d\n", path, fd, errno);
    } else if (!S_ISREG(st.st_mode)) {
        CRYPT_LOGE("open_file_map: %s st.st_mode is not S_IFREG.\n", path);
    } else if (st.st_size <= 0) {
        // Tested before mapping because mmap refuses a length of zero.
        CRYPT_LOGE("open_file_map: %s is empty.\n", path);
    } else if (static_cast<unsigned long long>(st.st_size) > UINT32_MAX) {
        // The size is handed out as 32 bits: a file of exactly 4 GiB would otherwise be reported
        // as 0.
        CRYPT_LOGE("open_file_map: %s size:%lld is too large.\n", path, static_cast<long long>(st.st_size));
    } else {
        void* mapped = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        // mmap reports failure with MAP_FAILED, not with null.
        if (mapped == MAP_FAILED) {
            CRYPT_LOGE("open_file_map: failed to mmap %s size:%lld fd:%d errno:%d.\n", path,
                       static_cast<long long>(st.st_size), fd, errno);
        } else {
            *addr = mapped;
            *size = static_cast<uint32_t>(st.st_size);
            ret = 0;
        }
    }
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    return ret;
}

// `size` must be the value from open_file_map, or part of the mapping could remain.
void close_file_map(void* addr, uint32_t size) {
    if (addr != nullptr) munmap(addr, size);
}
