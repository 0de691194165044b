#include "platform/deal_list/picture_store.h"

#include "platform/deal_list/internal/picture_registry.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <array>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// A picture larger than this is refused from its header, before any pixel memory is taken.
constexpr qint64 max_picture_pixels = 64LL * 1024 * 1024;
// Qt's own ceiling per decoded picture, in MB: a header that understates the size is still bounded.
constexpr int decoder_allocation_limit_mb = 256;

bool allowed_format(const QByteArray& format)
{
    static const std::array<QByteArray, 5> formats{"jpeg", "jpg", "png", "gif", "bmp"};
    for (const QByteArray& allowed : formats) {
        if (format == allowed)
            return true;
    }
    return false;
}

detail::PicturePtr decode(const Bytes& bytes)
{
    static std::once_flag limit_set;
    std::call_once(limit_set, [] { QImageReader::setAllocationLimit(decoder_allocation_limit_mb); });

    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead() || !allowed_format(reader.format()))
        return nullptr;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64{size.width()} * size.height() > max_picture_pixels)
        return nullptr;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return nullptr;
    return std::make_shared<const QImage>(std::move(image));
}

} // namespace

struct PictureStore::State
{
    mutable std::mutex mutex;
    bool created = false;
    std::vector<std::int64_t> handles; // index i + 1 is handles[i]
};

PictureStore::PictureStore() : state_(std::make_unique<State>()) {}

PictureStore::~PictureStore()
{
    detail::unregister_pictures(state_->handles);
}

void PictureStore::create()
{
    empty(true);
}

void PictureStore::destroy_pictures()
{
    empty(false);
}

void PictureStore::empty(bool takes_pictures)
{
    std::vector<std::int64_t> old;
    {
        std::lock_guard lock(state_->mutex);
        old.swap(state_->handles);
        state_->created = takes_pictures;
    }
    detail::unregister_pictures(old);
}

int PictureStore::add_picture(const Bytes& bytes)
{
    if (bytes.empty())
        return -1;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->created)
            return -1;
    }
    // Decoding runs outside the lock so that other threads never wait for it.
    detail::PicturePtr picture = decode(bytes);
    if (!picture)
        return -1;
    std::lock_guard lock(state_->mutex);
    if (!state_->created)
        return -1;
    state_->handles.push_back(detail::register_picture(std::move(picture)));
    return static_cast<int>(state_->handles.size());
}

std::int64_t PictureStore::bitmap(int index) const
{
    std::lock_guard lock(state_->mutex);
    if (index < 1 || index > static_cast<int>(state_->handles.size()))
        return -1;
    return state_->handles[static_cast<std::size_t>(index - 1)];
}

int PictureStore::count() const
{
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(state_->handles.size());
}

} // namespace platform
