// Included first in every file of the web build. This Emscripten's libc++ (13) lacks the
// floating-point std::from_chars and std::to_chars; these keep their contract (no leading space
// or '+', no locale, the value untouched on failure, shortest round trip when printing) on top
// of the C library, whose strtod rounds correctly.
#pragma once
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace tb_webcompat {

// Length of the longest prefix of [first, last) that from_chars would read as a number.
inline std::size_t NumberPrefix(const char* first, const char* last) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    auto word = [&](const char* w) {
        const std::size_t n = std::strlen(w);
        if (std::size_t(last - p) < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if ((p[i] | 0x20) != w[i]) return false;
        p += n;
        return true;
    };
    if (word("infinity") || word("inf") || word("nan")) return std::size_t(p - first);
    const char* digits = p;
    while (p < last && *p >= '0' && *p <= '9') ++p;
    bool any = p > digits;
    if (p < last && *p == '.') {
        const char* frac = ++p;
        while (p < last && *p >= '0' && *p <= '9') ++p;
        any = any || p > frac;
    }
    if (!any) return 0;
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e < last && (*e == '+' || *e == '-')) ++e;
        const char* expDigits = e;
        while (e < last && *e >= '0' && *e <= '9') ++e;
        if (e > expDigits) p = e;
    }
    return std::size_t(p - first);
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    const std::size_t n = NumberPrefix(first, last);
    if (n == 0 || n > 1000) return {first, std::errc::invalid_argument};
    char buf[1024];
    std::memcpy(buf, first, n);
    buf[n] = '\0';
    errno = 0;
    char* end = nullptr;
    const T v = sizeof(T) == sizeof(float) ? T(std::strtof(buf, &end)) : T(std::strtod(buf, &end));
    if (end != buf + n) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {first + n, std::errc::result_out_of_range};
    value = v;
    return {first + n, std::errc()};
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
    char buf[64];
    int len = 0;
    // The fewest significant digits that read back as the same value, then the shorter of the
    // plain and the exponent forms, as std::to_chars prints.
    for (int digits = 1; digits <= 17; ++digits) {
        len = std::snprintf(buf, sizeof buf, "%.*e", digits - 1, double(value));
        const T back = sizeof(T) == sizeof(float) ? T(std::strtof(buf, nullptr))
                                                  : T(std::strtod(buf, nullptr));
        if (back == value || value != value) {
            char plain[400];
            int exp10 = std::atoi(std::strchr(buf, 'e') + 1);
            int decimals = digits - 1 - exp10;
            int plainLen = std::snprintf(plain, sizeof plain, "%.*f", decimals > 0 ? decimals : 0,
                                         double(value));
            if (plainLen > 0 && plainLen <= len && plainLen < int(sizeof plain)) {
                std::memcpy(buf, plain, std::size_t(plainLen));
                len = plainLen;
            }
            break;
        }
    }
    if (len <= 0 || len > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buf, std::size_t(len));
    return {first + len, std::errc()};
}

}  // namespace tb_webcompat

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return tb_webcompat::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return tb_webcompat::FromChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return tb_webcompat::ToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return tb_webcompat::ToChars(first, last, value);
}
}  // namespace std
#endif
