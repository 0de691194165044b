#include "platform/deal_list/internal/picture_registry.h"

#include <mutex>
#include <unordered_map>

namespace platform::detail {

namespace {

struct Registry
{
    std::mutex mutex;
    std::int64_t last_handle = 0;
    std::unordered_map<std::int64_t, PicturePtr> pictures;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

std::int64_t register_picture(PicturePtr picture)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const std::int64_t handle = ++r.last_handle;
    r.pictures.emplace(handle, std::move(picture));
    return handle;
}

void unregister_pictures(const std::vector<std::int64_t>& handles)
{
    std::vector<PicturePtr> released;
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        for (const std::int64_t handle : handles) {
            auto found = r.pictures.find(handle);
            if (found == r.pictures.end())
                continue;
            released.push_back(std::move(found->second));
            r.pictures.erase(found);
        }
    }
    // The pictures are freed here, outside the lock (or later by the cards that still show them).
}

PicturePtr find_picture(std::int64_t handle)
{
    if (handle <= 0)
        return nullptr;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto found = r.pictures.find(handle);
    return found == r.pictures.end() ? nullptr : found->second;
}

} // namespace platform::detail
