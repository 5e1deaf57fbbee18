/*
 * Computes SHA-256 in one call for memory, or piece by piece for a file, so that a large file
 * needs only a 64 KiB buffer. Both ways end in the same hex routine and give the same text for the
 * same content.
 */
#include "platform/sha256.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace lyrabox::platform {
namespace {

std::string to_hex(const unsigned char* md, unsigned len) {
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (unsigned i = 0; i < len; ++i) {
        // The high half of the byte comes first: 0xaf becomes "af", and a 32-byte digest becomes
        // 64 characters.
        s += hex[md[i] >> 4];
        s += hex[md[i] & 15];
    }
    return s;
}

}  // namespace

std::string sha256_hex(std::span<const unsigned char> data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr);
    return to_hex(md, len);
}

std::optional<std::string> sha256_file_hex(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
    std::vector<unsigned char> buf(1 << 16);
    for (;;) {
        size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
        if (n > 0) EVP_DigestUpdate(ctx.get(), buf.data(), n);
        // A short read means end of file or an error, and the error must be ruled out or a partial
        // digest would be returned. A file of exactly 65536 bytes takes a second read, which
        // yields 0.
        if (n < buf.size()) {
            if (std::ferror(f.get())) return std::nullopt;
            break;
        }
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_DigestFinal_ex(ctx.get(), md, &len);
    return to_hex(md, len);
}

}  // namespace lyrabox::platform
