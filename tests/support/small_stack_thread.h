#pragma once

// Runs a piece of work on a thread with a small stack, as device threads have: a deep recursion
// there crashes instead of passing unnoticed on the main thread's large stack.

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace lunvek_test {

// Runs `work` on a new thread of `stack_bytes` of stack and waits for it. False when the thread
// could not be started.
inline bool run_on_small_stack(size_t stack_bytes, const std::function<void()>& work) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    bool started = pthread_attr_setstacksize(&attr, stack_bytes) == 0;
    pthread_t thread;
    auto* job = const_cast<std::function<void()>*>(&work);
    started = started && pthread_create(
                             &thread, &attr,
                             [](void* arg) -> void* {
                                 (*static_cast<std::function<void()>*>(arg))();
                                 return nullptr;
                             },
                             job) == 0;
    if (started) pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    return started;
}

}  // namespace lunvek_test
