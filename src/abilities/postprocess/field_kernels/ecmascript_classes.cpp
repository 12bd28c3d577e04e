#include "abilities/postprocess/field_kernels/ecmascript_classes.h"

namespace qal_lunvek {

namespace {

// The members of ECMAScript's \s, written to stand inside brackets (escapes as ECMAScript writes
// them: \xHH and \uHHHH).
const wchar_t* const kWhiteSpaceMembers =
    L"\\t\\x0B\\f\\x20\\xA0\\uFEFF\\u1680\\u2000-\\u200A\\u202F\\u205F\\u3000\\n\\r\\u2028\\u2029";
const wchar_t* const kVerticalTab = L"\\x0B";
const wchar_t* const kDot = L"[^\\n\\r\\u2028\\u2029]";

class Rewriter {
public:
    Rewriter(const std::wstring& pattern, std::vector<size_t>& origin) : p_(pattern), origin_(origin) {}

    std::wstring run() {
        origin_.clear();
        size_t i = 0;
        while (i < p_.size()) {
            const wchar_t c = p_[i];
            if (c == L'\\') {
                i = escape_outside(i);
            } else if (c == L'[') {
                i = bracket(i);
            } else if (c == L'.') {
                emit(kDot, i);
                ++i;
            } else if (p_.compare(i, 3, L"(?#") == 0) {
                i = copy_to(i, p_.find(L')', i), 1);  // a comment is copied whole
            } else {
                emit(c, i);
                ++i;
            }
        }
        return out_;
    }

private:
    void emit(wchar_t c, size_t from) {
        out_.push_back(c);
        origin_.push_back(from);
    }
    void emit(const std::wstring& text, size_t from) {
        for (wchar_t c : text) emit(c, from);
    }
    // Copies p_[i, end + extra) as it stands (to the end of the pattern when `end` is npos).
    size_t copy_to(size_t i, size_t end, size_t extra) {
        const size_t stop = end == std::wstring::npos ? p_.size() : std::min(p_.size(), end + extra);
        for (; i < stop; ++i) emit(p_[i], i);
        return stop;
    }
    // Length of the escape at i: "\Q...\E" whole, "\cX" three units, else two (one at the end).
    size_t escape_length(size_t i) const {
        if (i + 1 >= p_.size()) return 1;
        if (p_[i + 1] == L'Q') {
            const size_t end = p_.find(L"\\E", i + 2);
            return end == std::wstring::npos ? p_.size() - i : end + 2 - i;
        }
        if (p_[i + 1] == L'c') return std::min<size_t>(3, p_.size() - i);
        return 2;
    }

    size_t escape_outside(size_t i) {
        const size_t n = escape_length(i);
        const wchar_t e = n == 2 ? p_[i + 1] : L'\0';
        if (e == L's') {
            emit(std::wstring(L"[") + kWhiteSpaceMembers + L"]", i);
        } else if (e == L'S') {
            emit(std::wstring(L"[^") + kWhiteSpaceMembers + L"]", i);
        } else if (e == L'v') {
            emit(kVerticalTab, i);
        } else {
            return copy_to(i, i + n, 0);
        }
        return i + n;
    }

    // A bracket expression from the "[" at i. A "]" right after "[" or "[^" closes it (an empty
    // class), as PCRE2 reads it with empty classes allowed.
    size_t bracket(size_t i) {
        size_t j = i + 1;
        const bool negated = j < p_.size() && p_[j] == L'^';
        if (negated) ++j;
        std::wstring body;
        std::vector<size_t> body_origin;
        bool non_space = false;
        bool first = true;
        bool previous_dash = false;  // the item before is a "-" that is not the first item
        auto add = [&](const std::wstring& text, size_t from) {
            body += text;
            body_origin.insert(body_origin.end(), text.size(), from);
        };
        while (j < p_.size() && p_[j] != L']') {
            const size_t item = j;
            bool dash = false;
            if (p_[j] == L'\\') {
                const size_t n = escape_length(j);
                const wchar_t e = n == 2 ? p_[j + 1] : L'\0';
                const bool next_dash = j + 3 < p_.size() && p_[j + 2] == L'-' && p_[j + 3] != L']';
                if (e == L'v') {
                    add(kVerticalTab, item);
                } else if ((e == L's' || e == L'S') && !previous_dash && !next_dash) {
                    if (e == L's') add(kWhiteSpaceMembers, item);
                    else non_space = true;
                } else {
                    add(p_.substr(j, n), item);
                }
                j += n;
            } else if (p_[j] == L'[' && j + 1 < p_.size() && p_[j + 1] == L':' &&
                       p_.find(L":]", j + 2) != std::wstring::npos) {
                const size_t end = p_.find(L":]", j + 2) + 2;  // a POSIX class, whole
                add(p_.substr(j, end - j), item);
                j = end;
            } else {
                dash = p_[j] == L'-' && !first;
                add(std::wstring(1, p_[j]), item);
                ++j;
            }
            previous_dash = dash;
            first = false;
        }
        if (j >= p_.size()) return copy_to(i, std::wstring::npos, 0);  // unclosed: PCRE2 says so
        const size_t close = j;
        auto emit_class = [&](bool negate, bool with_body, bool with_space) {
            emit(negate ? L"[^" : L"[", i);
            if (with_space) emit(kWhiteSpaceMembers, i);
            if (with_body)
                for (size_t k = 0; k < body.size(); ++k) emit(body[k], body_origin[k]);
            emit(L']', close);
        };
        if (!non_space) {
            emit_class(negated, true, false);
        } else if (!negated) {  // [X\S]: not white space, or one of X
            emit(L"(?:", i);
            emit_class(true, false, true);
            if (!body.empty()) {
                emit(L'|', i);
                emit_class(false, true, false);
            }
            emit(L')', close);
        } else {  // [^X\S]: white space that is none of X
            emit(L"(?:", i);
            if (!body.empty()) {
                emit(L"(?!", i);
                emit_class(false, true, false);
                emit(L')', i);
            }
            emit_class(false, false, true);
            emit(L')', close);
        }
        return close + 1;
    }

    const std::wstring& p_;
    std::vector<size_t>& origin_;
    std::wstring out_;
};

}  // namespace

std::wstring rewrite_ecmascript_classes(const std::wstring& pattern, std::vector<size_t>& origin) {
    return Rewriter(pattern, origin).run();
}

}  // namespace qal_lunvek
