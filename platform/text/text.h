#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A byte string in the GBK code page. Positions count from 1; -1 means "not found".
using Text = std::string;

// A byte array: HTTP bodies and pictures.
using Bytes = std::vector<std::uint8_t>;

} // namespace platform
