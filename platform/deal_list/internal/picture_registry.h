#pragma once

// Qt side only: the process-wide table that turns bitmap handles into pictures.
#include "platform/deal_list/internal/deal_list_model.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace platform::detail {

// Handles count up from 1 and are never reused, so a stale handle finds nothing rather than another
// picture. Any thread.
std::int64_t register_picture(PicturePtr picture);
void unregister_pictures(const std::vector<std::int64_t>& handles);
// The picture of a registered handle; null for -1, 0 and every handle not (or no longer) registered.
PicturePtr find_picture(std::int64_t handle);

} // namespace platform::detail
