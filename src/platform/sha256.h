// SHA-256 digests (OpenSSL libcrypto) as lower-case hex.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace lyrabox::platform {

std::string sha256_hex(std::span<const unsigned char> data);
// Digest of a file read in chunks; nullopt when it can't be read.
std::optional<std::string> sha256_file_hex(const std::string& path);

}  // namespace lyrabox::platform
