/*
 * Filters message text on its way to an inner sink, passing the original message on when nothing
 * in it needs masking.
 */
#include "core/logger/masking_sink.h"

#include <atomic>

namespace my_media {

MaskingSink::MaskingSink(spdlog::sink_ptr inner, const std::shared_ptr<const SecretList>* secrets)
    : inner_(std::move(inner)), secrets_(secrets) {}

std::string MaskingSink::masked(const std::string& text, const SecretList& secrets) {
    std::string out = text;
    for (const std::string& secret : secrets) {
        if (secret.empty()) continue;
        for (size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at))
            out.replace(at, secret.size(), "******");
    }
    return out;
}

void MaskingSink::log(const spdlog::details::log_msg& msg) {
    // The local reference keeps this list alive for the whole call, even if add_secret publishes a
    // new one meanwhile.
    const std::shared_ptr<const SecretList> secrets = std::atomic_load(secrets_);
    if (!secrets || secrets->empty()) {
        inner_->log(msg);
        return;
    }
    const std::string text(msg.payload.data(), msg.payload.size());
    const std::string clean = masked(text, *secrets);
    if (clean == text) {
        inner_->log(msg);
        return;
    }
    // A log_msg only views its text, so `clean` has to outlive the inner call. Level, time and
    // source location carry over.
    spdlog::details::log_msg copy(msg);
    copy.payload = spdlog::string_view_t(clean.data(), clean.size());
    inner_->log(copy);
}

}  // namespace my_media
