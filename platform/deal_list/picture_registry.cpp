#include "platform/deal_list/internal/picture_registry.h"

#include <mutex>
#include <unordered_map>

namespace platform::detail {

namespace {

struct Registry
{
    std::mutex mutex;
    std::int64_t last_handle = 0;
    std::unordered_map<std::int64_t, std::weak_ptr<const QImage>> pictures;
    // Entries of freed pictures are swept once the table has doubled since the last sweep, so that the
    // table stays in proportion to the pictures alive.
    std::size_t sweep_at = 64;
};

Registry& registry()
{
    // Never destroyed: a detached loader may register the picture it decoded while exit() runs the
    // destructors of static objects.
    static Registry& instance = *new Registry;
    return instance;
}

} // namespace

std::int64_t register_picture(const PicturePtr& picture)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.pictures.size() >= r.sweep_at) {
        std::erase_if(r.pictures, [](const auto& entry) { return entry.second.expired(); });
        r.sweep_at = std::max<std::size_t>(64, 2 * r.pictures.size());
    }
    const std::int64_t handle = ++r.last_handle;
    r.pictures.emplace(handle, picture);
    return handle;
}

void unregister_pictures(const std::vector<std::int64_t>& handles)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const std::int64_t handle : handles)
        r.pictures.erase(handle);
}

PicturePtr find_picture(std::int64_t handle)
{
    if (handle <= 0)
        return nullptr;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto found = r.pictures.find(handle);
    return found == r.pictures.end() ? nullptr : found->second.lock();
}

} // namespace platform::detail
