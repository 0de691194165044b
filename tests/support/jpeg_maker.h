#pragma once

#include "platform/text/text.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quvanto::testing {

// How the picture's data is laid out in scans.
enum class JpegScans {
    interleaved,       // baseline: one scan that carries every component
    one_per_component, // baseline: a scan for each component in turn
    progressive,       // progressive: a first scan of the DC coefficients only, which a decoder accepts
};

struct JpegSampling
{
    int horizontal;
    int vertical;
};

// A complete JPEG of one mid grey, with the given components' sampling factors (1 to 4). Every coefficient
// is zero, so each 8 x 8 block costs a bit or two: a very large picture takes few bytes. `empty_scans`
// more scans follow its data, each a first component's DC refinement holding no data, 10 bytes each: the
// decoder still goes over every block of that component for each.
platform::Bytes grey_jpeg(std::uint16_t width, std::uint16_t height, JpegScans scans,
                          const std::vector<JpegSampling>& components = {{1, 1}}, std::size_t empty_scans = 0);

} // namespace quvanto::testing
