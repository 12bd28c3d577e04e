#pragma once

// A sink in front of another one that blanks out every registered secret (the model key) in
// the message text before the inner sink formats it, whatever log site wrote the text.

#include <spdlog/sinks/sink.h>

#include <memory>
#include <string>
#include <vector>

namespace my_media {

using SecretList = std::vector<std::string>;

class MaskingSink final : public spdlog::sinks::sink {
public:
    // `secrets` is read through the shared pointer slot it points to, so that secrets added
    // later apply to sinks made earlier.
    MaskingSink(spdlog::sink_ptr inner, const std::shared_ptr<const SecretList>* secrets);

    void log(const spdlog::details::log_msg& msg) override;
    void flush() override { inner_->flush(); }
    void set_pattern(const std::string& pattern) override { inner_->set_pattern(pattern); }
    void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override {
        inner_->set_formatter(std::move(formatter));
    }

    // `text` with every occurrence of every secret replaced by asterisks.
    static std::string masked(const std::string& text, const SecretList& secrets);

private:
    spdlog::sink_ptr inner_;
    const std::shared_ptr<const SecretList>* secrets_;
};

}  // namespace my_media
