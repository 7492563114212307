/*
 * Defines the table of libcrypto functions and loads it on request.
 */
#include "WBCrypto.h"

#include "WBLoadedLibraries.h"

WB_DEFINE_LOADED_TABLE(WBCrypto, WB_CRYPTO_FUNCTIONS, "libcrypto", Local, "libcrypto.so.3")

bool WBCrypto::load(QString* error)
{
    return gWBCryptoLibraries.load(error);
}
