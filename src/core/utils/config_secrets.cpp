#include "core/utils/config_secrets.h"


namespace qal_lunvek {

namespace {

// Values shorter than this are not registered for masking: they would blank out ordinary words.
constexpr size_t kMinSecretLength = 8;

// Byte length of the invisible or blank character at `i` (0 when there is none): ASCII white
// space, the no-break space, the Unicode spaces U+2000..U+200B, U+202F, U+205F, U+3000 and the
// byte-order mark U+FEFF.
size_t blank_length(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    const auto at = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    if (c == 0xC2 && at(1) == 0xA0) return 2;
    if (c == 0xE2 && at(1) == 0x80 && (at(2) <= 0x8B || at(2) == 0xAF)) return 3;
    if (c == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) return 3;
    if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return 3;
    if (c == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return 3;
    return 0;
}

std::string without_blanks(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t blank = blank_length(s, i);
        if (blank != 0) {
            i += blank;
            continue;
        }
        out.push_back(s[i]);
        ++i;
    }
    return out;
}

// Position of the first '=' or ':', or npos.
size_t separator_of(const std::string& line) { return line.find_first_of("=:"); }

}  // namespace

std::string normalise_config_name(const std::string& name) {
    std::string out = without_blanks(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool is_secret_config_key(const std::string& key) {
    const std::string name = normalise_config_name(key);
    const std::string secret = model_key_config_name();
    size_t piece = 0;
    while (piece <= name.size()) {
        if (name.compare(piece, secret.size(), secret) == 0) return true;
        const size_t dot = name.find('.', piece);
        if (dot == std::string::npos) break;
        piece = dot + 1;
    }
    return false;
}

std::string loggable_config_value(const std::string& key, const std::string& value) {
    return is_secret_config_key(key) ? std::string("******") : value;
}

std::string loggable_config_line(const std::string& line) {
    const size_t sep = separator_of(line);
    const std::string name = line.substr(0, sep);
    if (!is_secret_config_key(name)) return line;
    // Without a separator the value may be glued to the name; only the name's prefix is kept.
    if (sep == std::string::npos) return std::string(model_key_config_name()) + " ******";
    return name + line[sep] + "******";
}

std::string secret_value_of_line(const std::string& line) {
    const size_t sep = separator_of(line);
    if (sep == std::string::npos || !is_secret_config_key(line.substr(0, sep))) return {};
    std::string value = without_blanks(line.substr(sep + 1));
    // "model_key==KEY" or "model_key:=KEY": the value starts after every separator.
    const size_t start = value.find_first_not_of("=:");
    value = start == std::string::npos ? std::string() : value.substr(start);
    return value.size() < kMinSecretLength ? std::string() : value;
}

}  // namespace qal_lunvek
