#pragma once

#include "platform/text/text.h"

#include <cstdint>
#include <memory>

namespace platform {

// The kit's picture group: decoded pictures (JPEG, PNG, GIF, BMP) kept in order, indexed from 1.
// Safe from any thread. A bitmap handle stays valid for the deal list until destroy_pictures;
// a card that already shows a picture keeps its own reference to it.
class PictureStore
{
public:
    PictureStore();
    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    // Empties the store (freeing its pictures) and lets it take pictures. Before the first create it takes
    // none.
    void create();
    // Frees every picture; the store takes pictures again only after the next create.
    void destroy_pictures();

    // Decodes the bytes into a new picture; its index from 1, or -1 for empty bytes, bytes that are no
    // JPEG, PNG, GIF or BMP picture, a picture over 64 megapixels (refused from its header, before
    // decoding), or a store not created.
    int add_picture(const Bytes& bytes);
    // The picture's bitmap handle, or -1 for an index outside 1 to count().
    std::int64_t bitmap(int index) const;
    int count() const;

private:
    // Frees every picture; afterwards the store takes pictures or not.
    void empty(bool takes_pictures);

    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
