// SHA-256 of files and of bytes, through OpenSSL, to tell later whether a
// file still holds what was written or kept.
#pragma once

#include <openssl/evp.h>

#include <memory>
#include <string>
#include <string_view>

class Sha256 {
  public:
    Sha256();
    void Update(std::string_view bytes);
    // The digest as 64 lowercase hexadecimal digits; ends the hashing.
    std::string Hex();

  private:
    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> context_;
};

// The digest of a whole open file, read from its start with pread, so the
// descriptor's offset is left alone. False with errno set when it cannot be read.
bool HashFile(int fd, std::string& hex);
