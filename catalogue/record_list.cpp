#include "catalogue/record_list.h"

#include "platform/system/memory.h"
#include "platform/text/text_commands.h"

#include <algorithm>

namespace quvanto {

RecordList::RecordList(std::initializer_list<std::string_view> pieces)
{
    append_pieces(pieces);
}

RecordList::RecordList(const std::vector<Text>& pieces)
{
    append_pieces(pieces);
}

template <typename Pieces> void RecordList::append_pieces(const Pieces& pieces)
{
    ends_.reserve(pieces.size());
    for (std::string_view piece : pieces) {
        if (!ends_.empty())
            buffer_.push_back('|');
        buffer_.insert(buffer_.end(), piece.begin(), piece.end());
        ends_.push_back(buffer_.size());
    }
    length_ = buffer_.size();
}

std::optional<RecordList> RecordList::split(Bytes buffer, std::size_t length, std::size_t record_limit)
{
    const std::string_view text(reinterpret_cast<const char*>(buffer.data()), std::min(length, buffer.size()));
    // One cut more than records at most: the piece after the last cut is never a record, and an empty
    // one is no piece at all.
    std::optional<std::vector<std::size_t>> cuts = platform::split_positions(text, '|', record_limit + 1);
    if (!cuts)
        return std::nullopt;
    RecordList list;
    list.ends_ = std::move(*cuts);
    const std::size_t last_start = list.ends_.empty() ? 0 : list.ends_.back() + 1;
    if (last_start < text.size())
        list.ends_.push_back(text.size());
    if (list.ends_.size() > record_limit + 1)
        return std::nullopt;
    list.length_ = text.size();
    // A file decodes to half its size or less: the list keeps only what it reads.
    platform::shorten_in_place(buffer, list.length_);
    list.buffer_ = std::move(buffer);
    return list;
}

std::string_view RecordList::operator[](std::size_t index) const
{
    const std::size_t start = index == 0 ? 0 : ends_[index - 1] + 1;
    return text().substr(start, ends_[index] - start);
}

bool RecordList::operator==(const RecordList& other) const
{
    if (size() != other.size())
        return false;
    for (std::size_t i = 0; i < size(); ++i) {
        if ((*this)[i] != other[i])
            return false;
    }
    return true;
}

} // namespace quvanto
