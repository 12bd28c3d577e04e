#pragma once

// spdlog sink that writes each formatted message to the Android log layer.

#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>

#include <mutex>
#include <string>

namespace my_media {

template <typename Mutex>
class android_log_sink final : public spdlog::sinks::base_sink<Mutex> {
public:
    explicit android_log_sink(std::string tag = "spdlog") : tag_(std::move(tag)) {}

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override {}

private:
    std::string tag_;
};

using android_log_sink_mt = android_log_sink<std::mutex>;

}  // namespace my_media
