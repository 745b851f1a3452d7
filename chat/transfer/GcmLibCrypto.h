#pragma once
// AES-256-GCM through OpenSSL's libcrypto (its EVP interface), for the
// frames of a transfer and the checks of its files. Frames: one context per direction of a connection, keyed
// once, then given only each frame's nonce. The frames are those
// libsodium's AES-256-GCM makes (12-byte nonce, no associated data, 16-byte
// tag after the text), so either end may use either library. Built only
// where CMake finds libcrypto (LANYX_HAVE_LIBCRYPTO).
#include <array>
#include <cstddef>
#include <memory>

namespace lanyx::transfer::libcrypto {

class GcmContext {
public:
    static constexpr std::size_t kNonceBytes = 12;
    static constexpr std::size_t kTagBytes = 16;
    // Nothing when libcrypto cannot set up the cipher.
    static std::unique_ptr<GcmContext> make(const std::array<unsigned char, 32>& key, bool sealing);
    ~GcmContext();
    GcmContext(const GcmContext&) = delete;
    GcmContext& operator=(const GcmContext&) = delete;
    // Seals `size` bytes in place and writes the tag to `tag`.
    bool seal(unsigned char* data, std::size_t size, unsigned char* tag, const unsigned char* nonce);
    // Opens in place; false (and the bytes wiped) when the tag does not match.
    bool open(unsigned char* data, std::size_t size, const unsigned char* tag, const unsigned char* nonce);

private:
    GcmContext() = default;
    struct Ctx;
    Ctx* ctx_ = nullptr;
    bool sealing_ = true;
};

// GMAC (AES-256-GCM over associated data alone): a file's check under a
// key of that file and connection, which is used for one file once (so the
// nonce stays zero). At the speed of the processor's carry-less multiply,
// well above the cipher's.
class GmacContext {
public:
    static constexpr std::size_t kTagBytes = 16;
    static std::unique_ptr<GmacContext> make(const std::array<unsigned char, 32>& key);
    ~GmacContext();
    GmacContext(const GmacContext&) = delete;
    GmacContext& operator=(const GmacContext&) = delete;
    bool update(const unsigned char* data, std::size_t size);
    bool final(unsigned char* tag);

private:
    GmacContext() = default;
    struct Ctx;
    Ctx* ctx_ = nullptr;
};

}  // namespace lanyx::transfer::libcrypto
