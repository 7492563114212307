#include "WBCrypto.h"

#include <dlfcn.h>

#include <optional>

namespace {

template <typename Function> bool resolve(void* library, const char* name, Function* function)
{
    *function = reinterpret_cast<Function>(dlsym(library, name));
    return *function != nullptr;
}

std::optional<WBCrypto> load()
{
    void* library = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return std::nullopt;
    WBCrypto calls{};
    if (resolve(library, "EVP_MD_CTX_new", &calls.newContext) &&
        resolve(library, "EVP_MD_CTX_free", &calls.freeContext) &&
        resolve(library, "EVP_md5", &calls.md5) &&
        resolve(library, "EVP_DigestInit_ex", &calls.digestInit) &&
        resolve(library, "EVP_DigestUpdate", &calls.digestUpdate) &&
        resolve(library, "EVP_DigestFinal_ex", &calls.digestFinal))
        return calls;
    dlclose(library);
    return std::nullopt;
}

} // namespace

const WBCrypto* WBCrypto::shared()
{
    static const std::optional<WBCrypto> calls = load();
    return calls ? &*calls : nullptr;
}
