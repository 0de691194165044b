#pragma once

#include "platform/text/text.h"

#include <memory>
#include <mutex>
#include <vector>

namespace quvanto {

using platform::Bytes;
using platform::Text;

// The record texts of one category or of the home file, split from a decoded file at "|".
// Lists are immutable once made: a loader replaces a list whole, and a reader keeps the list it
// started on until it lets go of it.
using RecordList = std::vector<Text>;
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
    void replace(RecordList list) { list_.set(std::make_shared<const RecordList>(std::move(list))); }

private:
    Shared<RecordListPtr> list_{std::make_shared<const RecordList>()};
};

} // namespace quvanto
