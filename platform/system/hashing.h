#pragma once

#include "platform/text/text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// Message digests in the shape of the classic provider calls: acquire a provider, create a hash by
// algorithm id, hash data, read the value; the hash and the provider are released when they go out of
// scope. Every step can fail and says so. Objects are not shared between threads: make one per call.
namespace platform {

// Algorithm ids as the classic provider numbers them.
inline constexpr int hash_algorithm_md5 = 0x8003;

class HashProvider
{
public:
    // Empty when the digest library cannot be set up.
    static std::optional<HashProvider> acquire();

private:
    HashProvider() = default;
};

// One running digest. Movable, not copyable.
class Hash
{
public:
    // Empty for an unknown algorithm id or when the digest cannot be started.
    static std::optional<Hash> create(const HashProvider& provider, int algorithm_id);

    Hash(Hash&&) noexcept;
    Hash& operator=(Hash&&) noexcept;
    ~Hash();

    // Adds bytes to the digest. False once the value has been read, or when the library fails.
    bool hash_data(const std::uint8_t* data, std::size_t size);
    bool hash_data(const Bytes& data) { return hash_data(data.data(), data.size()); }

    // Finishes the digest. `buffer_length` is the room the caller offers: less than the digest size
    // fails, more gives the digest's own size. Empty on failure and on every call after the first.
    std::optional<Bytes> hash_value(std::size_t buffer_length);

private:
    struct State;
    explicit Hash(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace platform
