#include "platform/deal_list/picture_store.h"

#include "platform/deal_list/internal/decode_admission.h"
#include "platform/deal_list/internal/decode_turns.h"
#include "platform/deal_list/internal/picture_registry.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <array>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

namespace {

// How many of the newest pictures the store holds until a card takes them: two pages' worth, so that
// loaders running side by side never see theirs freed before they hand it to their card.
constexpr std::size_t newest_kept = 16;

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
    std::call_once(limit_set, [] { QImageReader::setAllocationLimit(detail::decode_limit_mb); });

    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead() || !allowed_format(reader.format()))
        return nullptr;
    // Asked before the reader reads any header: reading a PNG's takes in its texts too.
    const std::optional<detail::AdmittedDecode> admitted = detail::admit_decode(bytes, reader);
    if (!admitted)
        return nullptr;
    if (admitted->drawn != admitted->size) {
        reader.setScaledSize(admitted->drawn);
        reader.setQuality(100); // smooth reduction, not the fast one
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return nullptr;
    // The formats the painter draws without converting, so that a page repaint does not convert each picture.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return std::make_shared<const QImage>(std::move(image));
}

} // namespace

struct PictureStore::State
{
    mutable std::mutex mutex;
    bool created = false;
    std::vector<std::int64_t> handles;            // index i + 1 is handles[i]
    std::deque<detail::PicturePtr> newest_pixels; // the newest pictures, oldest first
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
    std::deque<detail::PicturePtr> old_pixels; // freed outside the lock (or later by the cards showing them)
    {
        std::lock_guard lock(state_->mutex);
        old.swap(state_->handles);
        old_pixels.swap(state_->newest_pixels);
        state_->created = takes_pictures;
    }
    detail::unregister_pictures(old);
}

int PictureStore::add_picture(const Bytes& bytes, const std::function<bool()>& abandon)
{
    if (bytes.empty())
        return -1;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->created)
            return -1;
    }
    detail::PicturePtr picture;
    {
        const auto turn = detail::picture_decode_turns().wait(abandon);
        if (!turn)
            return -1;
        // Decoding runs outside the lock so that other threads never wait for it.
        picture = decode(bytes);
    }
    if (!picture)
        return -1;
    detail::PicturePtr let_go;
    std::lock_guard lock(state_->mutex);
    if (!state_->created)
        return -1;
    state_->handles.push_back(detail::register_picture(picture));
    state_->newest_pixels.push_back(std::move(picture));
    if (state_->newest_pixels.size() > newest_kept) {
        let_go = std::move(state_->newest_pixels.front());
        state_->newest_pixels.pop_front();
    }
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
