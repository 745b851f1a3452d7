#include "GcmLibCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>

namespace lanyx::transfer::libcrypto {

struct GcmContext::Ctx {
    EVP_CIPHER_CTX* evp = nullptr;
};

std::unique_ptr<GcmContext> GcmContext::make(const std::array<unsigned char, 32>& key, bool sealing) {
    std::unique_ptr<GcmContext> made(new GcmContext);
    made->sealing_ = sealing;
    made->ctx_ = new Ctx;
    made->ctx_->evp = EVP_CIPHER_CTX_new();
    auto* evp = made->ctx_->evp;
    if (!evp) return nullptr;
    const int ok = sealing ? EVP_EncryptInit_ex(evp, EVP_aes_256_gcm(), nullptr, nullptr, nullptr)
                           : EVP_DecryptInit_ex(evp, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    if (ok != 1 || EVP_CIPHER_CTX_ctrl(evp, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) != 1)
        return nullptr;
    // The key schedule once: each frame sets its nonce alone.
    const int keyed = sealing ? EVP_EncryptInit_ex(evp, nullptr, nullptr, key.data(), nullptr)
                              : EVP_DecryptInit_ex(evp, nullptr, nullptr, key.data(), nullptr);
    if (keyed != 1) return nullptr;
    return made;
}

GcmContext::~GcmContext() {
    // Frees and cleanses the key schedule.
    if (ctx_) EVP_CIPHER_CTX_free(ctx_->evp);
    delete ctx_;
}

bool GcmContext::seal(unsigned char* data, std::size_t size, unsigned char* tag, const unsigned char* nonce) {
    if (!sealing_ || size > static_cast<std::size_t>(INT_MAX)) return false;
    auto* evp = ctx_->evp;
    int n = 0, last = 0;
    return EVP_EncryptInit_ex(evp, nullptr, nullptr, nullptr, nonce) == 1 &&
           (size == 0 || EVP_EncryptUpdate(evp, data, &n, data, static_cast<int>(size)) == 1) &&
           EVP_EncryptFinal_ex(evp, data + n, &last) == 1 &&
           EVP_CIPHER_CTX_ctrl(evp, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes), tag) == 1;
}

bool GcmContext::open(unsigned char* data, std::size_t size, const unsigned char* tag, const unsigned char* nonce) {
    if (sealing_ || size > static_cast<std::size_t>(INT_MAX)) return false;
    auto* evp = ctx_->evp;
    int n = 0, last = 0;
    unsigned char expected[kTagBytes];
    for (std::size_t i = 0; i < kTagBytes; ++i) expected[i] = tag[i];
    const bool ok = EVP_DecryptInit_ex(evp, nullptr, nullptr, nullptr, nonce) == 1 &&
                    (size == 0 || EVP_DecryptUpdate(evp, data, &n, data, static_cast<int>(size)) == 1) &&
                    EVP_CIPHER_CTX_ctrl(evp, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), expected) == 1 &&
                    EVP_DecryptFinal_ex(evp, data + n, &last) > 0;
    // What did not open is never left readable.
    if (!ok && size > 0) OPENSSL_cleanse(data, size);
    return ok;
}

struct GmacContext::Ctx {
    EVP_CIPHER_CTX* evp = nullptr;
};

std::unique_ptr<GmacContext> GmacContext::make(const std::array<unsigned char, 32>& key) {
    std::unique_ptr<GmacContext> made(new GmacContext);
    made->ctx_ = new Ctx;
    made->ctx_->evp = EVP_CIPHER_CTX_new();
    auto* evp = made->ctx_->evp;
    const unsigned char nonce[12] = {};
    if (!evp || EVP_EncryptInit_ex(evp, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(evp, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(sizeof nonce), nullptr) != 1 ||
        EVP_EncryptInit_ex(evp, nullptr, nullptr, key.data(), nonce) != 1)
        return nullptr;
    return made;
}

GmacContext::~GmacContext() {
    if (ctx_) EVP_CIPHER_CTX_free(ctx_->evp);
    delete ctx_;
}

bool GmacContext::update(const unsigned char* data, std::size_t size) {
    // Associated data only (no output), in pieces of any size.
    while (size > 0) {
        const auto piece = size > (1u << 30) ? std::size_t{1} << 30 : size;
        int n = 0;
        if (EVP_EncryptUpdate(ctx_->evp, nullptr, &n, data, static_cast<int>(piece)) != 1) return false;
        data += piece;
        size -= piece;
    }
    return true;
}

bool GmacContext::final(unsigned char* tag) {
    unsigned char none[16];
    int n = 0;
    return EVP_EncryptFinal_ex(ctx_->evp, none, &n) == 1 &&
           EVP_CIPHER_CTX_ctrl(ctx_->evp, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes), tag) == 1;
}

}  // namespace lanyx::transfer::libcrypto
