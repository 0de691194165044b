#pragma once

// Internal to platform: C libraries' handles in std::unique_ptr, released by the library's own call.
#include <memory>

namespace platform::detail {

template <auto release> struct Release
{
    template <typename Handle> void operator()(Handle* handle) const { release(handle); }
};

// A handle of type Handle that `release` frees when the pointer goes.
template <typename Handle, auto release> using CHandle = std::unique_ptr<Handle, Release<release>>;

} // namespace platform::detail
