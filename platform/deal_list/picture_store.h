#pragma once

#include "platform/text/text.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// The kit's picture group: decoded pictures (JPEG, PNG, GIF, BMP), indexed from 1 in the order added;
// every add takes a new index and no index is reused. Safe from any thread.
//
// A picture is decoded no larger than the largest picture element a card template draws pictures in
// (times the screen's density), whatever its size on the wire. The store holds the pixels of its newest
// pictures only, long enough for a card to take them; after that a picture lives while a card on show
// holds it and is freed when none does, so a long session does not pile up pixels. Its index and bitmap
// handle stay valid until destroy_pictures; the handle of a freed picture shows none.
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
    // JPEG, PNG, GIF or BMP picture, a store not created, and a picture refused from its header before
    // decoding: over 64 megapixels, needing more than 64 MB on its way to the drawn size (a progressive or
    // multi-scan JPEG keeps every coefficient of the full picture; GIF, BMP and some PNGs are built whole,
    // then converted and reduced), a JPEG whose markers cannot be read or whose scans are far more than a
    // real picture's, or a PNG with far more text or colour-profile bytes than a real picture's. Only a few
    // pictures decode at once in the whole program; a caller waits its turn, and gets -1 without a decode
    // once `abandon` answers true while it waits.
    int add_picture(const Bytes& bytes, const std::function<bool()>& abandon = {});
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
