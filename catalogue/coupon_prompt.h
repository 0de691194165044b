#pragma once

#include "platform/gui/layout.h"

namespace quvanto {

namespace names {
inline constexpr char coupon_prompt[] = "coupon_prompt";
}

// The coupon prompt: a plain window whose two buttons open the shop and coupon links of the last
// coupon card pressed.
platform::WindowLayout coupon_prompt_layout();

} // namespace quvanto
