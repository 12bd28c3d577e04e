// Feeds arbitrary bytes to model_decrypt as a container file.

#include <stdint.h>
#include <stdlib.h>

#include "crypt/crypt_context.h"
#include "crypt/model_crypt.h"
#include "fuzz_key.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static void* contexts = nullptr;
    static uint32_t salt = 0;
    if (contexts == nullptr && init_crypt_context(kFuzzKey, sizeof(kFuzzKey), &contexts, &salt) != 0) abort();
    if (size > UINT32_MAX) return 0;
    unsigned char* out = nullptr;
    uint32_t out_size = 0;
    if (model_decrypt(contexts, salt, data, static_cast<uint32_t>(size), &out, &out_size) == 0) {
        // Touch every byte handed out, so a short buffer shows up.
        volatile unsigned char sink = 0;
        for (uint32_t i = 0; i < out_size; ++i) sink = static_cast<unsigned char>(sink ^ out[i]);
        free(out);
    }
    return 0;
}
