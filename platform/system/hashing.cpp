/*
 * Computes message digests through OpenSSL's EVP interface, in the provider-and-hash shape the
 * header declares. HashProvider::acquire initialises the crypto library. Hash::create maps an
 * algorithm id to a digest name, fetches that digest and starts a context on it; both sit in a
 * heap State, so a Hash moves by pointer. hash_data feeds the context until hash_value finishes
 * it.
 */
#include "platform/system/hashing.h"

#include "platform/system/internal/c_handle.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace platform {

namespace {

const char* digest_name(int algorithm_id)
{
    switch (algorithm_id) {
    case hash_algorithm_md5:
        return "MD5";
    default:
        return nullptr;
    }
}

using Digest = detail::CHandle<EVP_MD, EVP_MD_free>;
using DigestContext = detail::CHandle<EVP_MD_CTX, EVP_MD_CTX_free>;

} // namespace

struct Hash::State
{
    Digest md;
    DigestContext context;
    bool finished = false;
};

std::optional<HashProvider> HashProvider::acquire()
{
    if (OPENSSL_init_crypto(0, nullptr) != 1)
        return std::nullopt;
    return HashProvider();
}

std::optional<Hash> Hash::create(const HashProvider&, int algorithm_id)
{
    const char* name = digest_name(algorithm_id);
    if (name == nullptr)
        return std::nullopt;
    auto state = std::make_unique<State>();
    state->md.reset(EVP_MD_fetch(nullptr, name, nullptr));
    state->context.reset(EVP_MD_CTX_new());
    if (!state->md || !state->context || EVP_DigestInit_ex2(state->context.get(), state->md.get(), nullptr) != 1)
        return std::nullopt;
    return Hash(std::move(state));
}

Hash::Hash(std::unique_ptr<State> state) : state_(std::move(state)) {}
Hash::Hash(Hash&&) noexcept = default;
Hash& Hash::operator=(Hash&&) noexcept = default;
Hash::~Hash() = default;

bool Hash::hash_data(const std::uint8_t* data, std::size_t size)
{
    if (!state_ || state_->finished)
        return false;
    return EVP_DigestUpdate(state_->context.get(), data, size) == 1;
}

std::optional<Bytes> Hash::hash_value(std::size_t buffer_length)
{
    if (!state_ || state_->finished)
        return std::nullopt;
    // MD5's size is 16, so a buffer_length of 15 gives an empty result and one of 64 gives 16
    // bytes.
    const int digest_size = EVP_MD_get_size(state_->md.get());
    if (digest_size <= 0 || buffer_length < static_cast<std::size_t>(digest_size))
        return std::nullopt;
    // This is set before finalising, so a failed finalise also leaves every later call empty or
    // false.
    state_->finished = true;
    Bytes value(static_cast<std::size_t>(digest_size));
    unsigned int written = 0;
    if (EVP_DigestFinal_ex(state_->context.get(), value.data(), &written) != 1)
        return std::nullopt;
    value.resize(written);
    return value;
}

} // namespace platform
