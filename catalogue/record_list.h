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

// One list's place in the program state.
class RecordListSlot
{
public:
    RecordListPtr get() const
    {
        std::lock_guard lock(mutex_);
        return list_;
    }

    void replace(RecordList list)
    {
        auto fresh = std::make_shared<const RecordList>(std::move(list));
        std::lock_guard lock(mutex_);
        list_.swap(fresh);
        // The old list is freed here, or later by its last reader.
    }

private:
    mutable std::mutex mutex_;
    RecordListPtr list_ = std::make_shared<const RecordList>();
};

// A text shared between threads, replaced whole.
class SharedText
{
public:
    Text get() const
    {
        std::lock_guard lock(mutex_);
        return text_;
    }

    void set(Text text)
    {
        std::lock_guard lock(mutex_);
        text_.swap(text);
    }

private:
    mutable std::mutex mutex_;
    Text text_;
};

} // namespace quvanto
