/*
 * Converts both ways between UTF-8 bytes and wide strings that hold one code point per element.
 * The two try_ functions do the work and answer bad input with false; str2wstr and wstr2str run
 * them into a local string and throw on false, so their callers never receive half a text. The
 * boundary search looks at raw bytes and decodes nothing.
 */
#include "core/utils/utf8_codec.h"

#include <cstdint>
#include <stdexcept>

namespace qal_lunvek {

// A 16-bit wchar_t would lose the upper bits of code points above U+FFFF in the casts below, so
// such a platform is refused at build time.
static_assert(sizeof(wchar_t) == 4, "wide strings hold one code point per element");

bool try_utf8_to_wide(const std::string& text, std::wstring& out) {
    out.clear();
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        // min_cp is the smallest value that really needs this sequence length. C0 80 decodes to 0,
        // below 0x80, and is refused further down as overlong.
        size_t extra;
        uint32_t cp;
        uint32_t min_cp;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1; cp = lead & 0x1F; min_cp = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2; cp = lead & 0x0F; min_cp = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3; cp = lead & 0x07; min_cp = 0x10000;
        } else {
            return false;  // continuation byte or 0xF8..0xFF as a lead
        }
        // The lead is counted in n - i, so equality already means a missing byte: E4 B8 at the end
        // gives 2 <= 2.
        if (n - i <= extra) return false;  // truncated
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E4 B8 AD goes from 0x4 to 0x138 to 0x4E2D.
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < min_cp || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(static_cast<wchar_t>(cp));
        i += extra + 1;
    }
    return true;
}

bool try_wide_to_utf8(const std::wstring& wide, std::string& out) {
    out.clear();
    out.reserve(wide.size());
    for (wchar_t wc : wide) {
        // A negative wchar_t becomes a huge unsigned value here and ends in the last branch, which
        // refuses it.
        const uint32_t cp = static_cast<uint32_t>(wc);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            if (cp >= 0xD800 && cp <= 0xDFFF) return false;
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp <= 0x10FFFF) {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            return false;
        }
    }
    return true;
}

std::wstring str2wstr(const std::string& text) {
    std::wstring out;
    if (!try_utf8_to_wide(text, out)) throw std::range_error("wstring_convert: from_bytes error");
    return out;
}

std::string wstr2str(const std::wstring& wide) {
    std::string out;
    if (!try_wide_to_utf8(wide, out)) throw std::range_error("wstring_convert: to_bytes error");
    return out;
}

size_t utf8_boundary_from(const std::string& text, size_t pos) {
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
    return pos < text.size() ? pos : text.size();
}

}  // namespace qal_lunvek
