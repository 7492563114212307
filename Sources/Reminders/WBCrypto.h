#pragma once

// OpenSSL's libcrypto, loaded on first use: the program starts without it, and only a run that
// checks the wake helper tool loads it. Opened locally: nothing else in the process is to find
// its names through it.

#include <openssl/evp.h>

#include "WBLoadedLibraries.h"

#include <QString>

#define WB_CRYPTO_FUNCTIONS(X)                                                                     \
    X(EVP_DigestFinal_ex)                                                                          \
    X(EVP_DigestInit_ex)                                                                           \
    X(EVP_DigestUpdate)                                                                            \
    X(EVP_MD_CTX_free)                                                                             \
    X(EVP_MD_CTX_new)                                                                              \
    X(EVP_md5)

// The libcrypto functions the program calls, resolved from the loaded library.
struct WBCrypto
{
    WB_CRYPTO_FUNCTIONS(WB_LOADED_TABLE_MEMBER)

    // Loads the library once (any thread); false with the reason when it cannot be loaded.
    static bool load(QString* error = nullptr);
    // The table; only after a successful load.
    static const WBCrypto& functions();
};
