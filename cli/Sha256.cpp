// SHA-256 through OpenSSL's EVP interface.
#include "cli/Sha256.h"

#include <unistd.h>

#include <cerrno>
#include <stdexcept>

// Throws when the context cannot be made or SHA-256 cannot start, so every object holds a ready
// context.
Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
}

void Sha256::Update(std::string_view bytes) {
    EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size());
}

// Each byte becomes two digits, high nibble first: 0x3f gives "3f", and 32 bytes give 64 digits.
// Finalising ends the context.
std::string Sha256::Hex() {
    static constexpr char kHex[] = "0123456789abcdef";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_.get(), digest, &length);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

bool HashFile(int fd, std::string& hex) {
    Sha256 hash;
    char buffer[1 << 16];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
        // An interrupted read is retried at the same offset; a read of zero bytes is the end of
        // the file. hex is set only on success.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        hash.Update({buffer, static_cast<size_t>(got)});
        offset += got;
    }
    hex = hash.Hex();
    return true;
}
