#pragma once

#include <QByteArray>

#include <openssl/evp.h>

// OpenSSL's EVP digest calls, from libcrypto loaded on first use: the program starts without
// it, and only a run that checks the wake helper tool loads it. Main thread only.
class WBCrypto
{
public:
    // The loaded library's calls; null when libcrypto cannot be loaded.
    static const WBCrypto* shared();

    EVP_MD_CTX* (*newContext)();
    void (*freeContext)(EVP_MD_CTX*);
    const EVP_MD* (*md5)();
    int (*digestInit)(EVP_MD_CTX*, const EVP_MD*, ENGINE*);
    int (*digestUpdate)(EVP_MD_CTX*, const void*, size_t);
    int (*digestFinal)(EVP_MD_CTX*, unsigned char*, unsigned int*);
};
