#pragma once

#include "platform/text/text.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace quvanto {

using platform::Bytes;
using platform::Text;

// The record texts of one category or of the home file: the pieces of a decoded file split at "|".
// The list keeps the buffer the file arrived in and where each piece ends, so that a file of many
// records costs no allocation per record. Lists are immutable once made: a loader replaces a list whole,
// and a reader keeps the list it started on until it lets go of it.
class RecordList
{
public:
    RecordList() = default;
    // A list of the given pieces.
    RecordList(std::initializer_list<std::string_view> pieces);
    explicit RecordList(const std::vector<Text>& pieces);

    // The pieces of the first `length` bytes of `buffer`, which the list keeps (without the bytes after
    // them), cut at "|" as split_text cuts. Null when they hold more than `record_limit` records (pieces 1 to n-1).
    static std::optional<RecordList> split(Bytes buffer, std::size_t length, std::size_t record_limit);

    // The decoded text the pieces were cut from.
    std::string_view text() const { return {reinterpret_cast<const char*>(buffer_.data()), length_}; }
    // The number of pieces: the last one is never a record.
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    // Piece `index` (from 0), valid while the list lives.
    std::string_view operator[](std::size_t index) const;

    bool operator==(const RecordList& other) const;

private:
    template <typename Pieces> void append_pieces(const Pieces& pieces);

    Bytes buffer_;
    std::size_t length_ = 0;
    // Piece i runs from the end of piece i - 1 plus its separator (0 for the first) to ends_[i].
    std::vector<std::size_t> ends_;
};

using RecordListPtr = std::shared_ptr<const RecordList>;

// A value shared between threads, read as a copy and replaced whole. The old value is freed outside
// the lock.
template <typename Value> class Shared
{
public:
    explicit Shared(Value value = {}) : value_(std::move(value)) {}

    Value get() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }

    void set(Value value)
    {
        std::lock_guard lock(mutex_);
        value_.swap(value);
    }

private:
    mutable std::mutex mutex_;
    Value value_;
};

using SharedText = Shared<Text>;

// One list's place in the program state.
class RecordListSlot
{
public:
    RecordListPtr get() const { return list_.get(); }

    // The old list is freed here, or later by its last reader.
    void replace(RecordListPtr list) { list_.set(std::move(list)); }
    void replace(RecordList list) { replace(std::make_shared<const RecordList>(std::move(list))); }

private:
    Shared<RecordListPtr> list_{std::make_shared<const RecordList>()};
};

} // namespace quvanto
