#include "crypt/streamed_inflate.h"

#include <zlib.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "crypt/part_cipher.h"

namespace {

// The listener's code for stopping the thread once the inflater needs no more input.
constexpr int kCancelled = 1;

// What the deciphering thread has finished, shared with the inflater.
struct Progress {
    std::mutex mutex;
    std::condition_variable changed;
    uint32_t done = 0;       // bytes of `plain` that are final
    bool finished = false;   // the thread has returned; `ret` is its code
    bool cancelled = false;  // the inflater stopped early
    int ret = 0;

    static int report(void* arg, uint32_t done) {
        auto* self = static_cast<Progress*>(arg);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->done = done;
        self->changed.notify_one();
        return self->cancelled ? kCancelled : 0;
    }

    // Waits until more than `given` bytes are final or the thread has returned; returns the
    // count of final bytes.
    uint32_t wait_beyond(uint32_t given) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return done > given || finished; });
        return done;
    }
};

}  // namespace

int decipher_and_inflate(const void* contexts, uint32_t salt, const unsigned char* cipher, uint32_t payload_size,
                         unsigned char* plain, unsigned char* dest, uint32_t dest_size, int* decipher_ret,
                         int* zlib_ret, uint32_t* inflated_size) {
    Progress progress;
    std::thread decipher;
    try {
        decipher = std::thread([&] {
            const int ret = blowfish_part_decrypt_progressive(contexts, salt, cipher, payload_size, plain,
                                                              payload_size, &Progress::report, &progress);
            std::lock_guard<std::mutex> lock(progress.mutex);
            progress.ret = ret;
            progress.finished = true;
            progress.changed.notify_one();
        });
    } catch (const std::system_error&) {
        return -1;
    }

    // uncompress's own loop, with the input handed over as it becomes final.
    z_stream stream{};
    stream.next_in = plain;
    stream.avail_in = 0;
    int err = inflateInit(&stream);
    bool decipher_failed = false;
    if (err == Z_OK) {
        stream.next_out = dest;
        stream.avail_out = dest_size;
        uint32_t given = 0;
        do {
            if (stream.avail_in == 0 && given < payload_size) {
                const uint32_t done = progress.wait_beyond(given);
                if (done <= given) {  // the thread returned without finishing: its code tells why
                    decipher_failed = true;
                    break;
                }
                stream.next_in = plain + given;
                stream.avail_in = done - given;
                given = done;
            }
            err = inflate(&stream, Z_NO_FLUSH);
        } while (err == Z_OK);
        *inflated_size = static_cast<uint32_t>(stream.total_out);
        inflateEnd(&stream);
        err = err == Z_STREAM_END                           ? Z_OK
              : err == Z_NEED_DICT                          ? Z_DATA_ERROR
              : err == Z_BUF_ERROR && stream.avail_out != 0 ? Z_DATA_ERROR
                                                            : err;
    }
    {
        std::lock_guard<std::mutex> lock(progress.mutex);
        progress.cancelled = true;
    }
    decipher.join();
    // A thread stopped because the inflater had finished did not fail. One that returned early
    // on its own always has a non-zero code.
    *decipher_ret = progress.ret == kCancelled && !decipher_failed ? 0 : progress.ret;
    if (decipher_failed && *decipher_ret == 0) *decipher_ret = -1;
    *zlib_ret = err;
    return 0;
}
