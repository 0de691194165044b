#pragma once

// Qt side only: the process-wide table that turns bitmap handles into pictures.
#include "platform/deal_list/internal/deal_list_model.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace platform::detail {

// Handles count up from 1 and are never reused, so a stale handle finds nothing rather than another
// picture. The table does not own the pixels: a picture lives while someone holds it (a card that shows
// it, or its store while it is new) and is freed when the last holder lets go. Any thread.
std::int64_t register_picture(const PicturePtr& picture);
void unregister_pictures(const std::vector<std::int64_t>& handles);
// The picture of a registered handle while it is still held; null for -1, 0, every handle not (or no
// longer) registered and every picture already freed.
PicturePtr find_picture(std::int64_t handle);

} // namespace platform::detail
