#include "engine/net/CaFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace engine {
namespace {

// Far above any real bundle; reading stops being a start-up cost long before this.
constexpr std::uintmax_t kMaxCaFileBytes = 16u * 1024u * 1024u;

// The labels OpenSSL reads as a certificate when it loads a bundle.
bool IsCertificateLabel(std::string_view label) {
    return label == "CERTIFICATE" || label == "TRUSTED CERTIFICATE" || label == "X509 CERTIFICATE";
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict: only the alphabet, padding only at the end, whole groups of four.
bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& out) {
    out.clear();
    if (text.empty() || text.size() % 4 != 0) return false;
    std::size_t padding = 0;
    while (padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        const int v = Base64Value(text[i]);
        if (v < 0) return false;
        group = group << 6 | static_cast<std::uint32_t>(v);
        if (i % 4 == 3) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
        }
    }
    if (padding == 2) out.push_back(static_cast<std::uint8_t>(group >> 4));
    if (padding == 1) {
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return true;
}

// A DER SEQUENCE header at `at`: moves past it and gives its content's length.
bool ReadSequence(const std::vector<std::uint8_t>& der, std::size_t& at, std::size_t& length) {
    if (at + 2 > der.size() || der[at] != 0x30) return false;
    const std::uint8_t first = der[at + 1];
    at += 2;
    if (first < 0x80) {
        length = first;
        return true;
    }
    const std::size_t bytes = first & 0x7f;
    if (bytes == 0 || bytes > 4 || at + bytes > der.size()) return false;
    length = 0;
    for (std::size_t i = 0; i < bytes; ++i) length = length << 8 | der[at++];
    return true;
}

// The outer shape of an X.509 certificate: a SEQUENCE that fills the block exactly and opens
// with another SEQUENCE, the signed part.
bool LooksLikeCertificate(const std::vector<std::uint8_t>& der) {
    std::size_t at = 0, length = 0, inner = 0;
    if (!ReadSequence(der, at, length) || at + length != der.size()) return false;
    return ReadSequence(der, at, inner) && at + inner <= der.size();
}

}  // namespace

std::string CaFileProblem(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return "names a file that does not exist";
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) return "names a file that cannot be read";
    if (size > kMaxCaFileBytes) return "names a file larger than 16 MiB";
    std::string line, label, body;
    bool inBlock = false;
    int certificates = 0;
    std::vector<std::uint8_t> der;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (!inBlock) {
            if (line.starts_with("-----BEGIN ") && line.ends_with("-----") && line.size() > 16) {
                label = line.substr(11, line.size() - 16);
                body.clear();
                inBlock = true;
            }
            continue;
        }
        if (line != "-----END " + label + "-----") {
            for (char c : line)
                if (c != ' ' && c != '\t') body += c;
            continue;
        }
        inBlock = false;
        if (!IsCertificateLabel(label)) continue;
        if (!DecodeBase64(body, der) || !LooksLikeCertificate(der))
            return "holds a certificate that does not decode (block " +
                   std::to_string(certificates + 1) + ")";
        ++certificates;
    }
    if (inBlock && IsCertificateLabel(label)) return "holds a certificate without its END line";
    if (certificates == 0) return "holds no PEM certificate";
    return "";
}

}  // namespace engine
