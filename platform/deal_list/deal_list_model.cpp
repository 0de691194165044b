/*
 * Holds the list model's own rules: the card range check, storing a value with its picture, which
 * page a card is on, the snapshot a painter reads, pointer hit testing and the coalesced repaint
 * signal. has_card, store_value and on_shown_page take no lock themselves. page_view and hit_test
 * take mutex_, and the repaint calls use notifier_mutex_ and an atomic flag.
 */
#include "platform/deal_list/internal/deal_list_model.h"

#include "platform/deal_list/internal/picture_registry.h"

#include <algorithm>

namespace platform::detail {

bool DealListModel::has_card(int card) const
{
    return card >= 1 && card <= static_cast<int>(cards_.size());
}

bool DealListModel::store_value(int card, int element, std::int64_t value, PicturePtr picture)
{
    const bool is_picture = std::any_of(elements_.begin(), elements_.end(), [&](const TemplateElement& e) {
        return e.number == element && e.kind == ElementKind::picture;
    });
    CardElement& target = cards_[static_cast<std::size_t>(card - 1)][static_cast<std::size_t>(element - 1)];
    target.value = value;
    // Here a picture element keeps its picture whatever page the card is on; any other element
    // holds none.
    target.picture = is_picture ? std::move(picture) : nullptr;
    return on_shown_page(card);
}

bool DealListModel::on_shown_page(int card) const
{
    return (card - 1) / DealList::cards_per_page + 1 == current_page_;
}

PageView DealListModel::page_view() const
{
    PageView view;
    std::lock_guard lock(mutex_);
    view.elements = elements_;
    view.cell_width = cell_width_;
    view.cell_height = cell_height_;
    if (current_page_ < 1)
        return view;
    const int first = (current_page_ - 1) * DealList::cards_per_page;
    const int last = std::min(first + DealList::cards_per_page, static_cast<int>(cards_.size()));
    view.first_card = first + 1;
    // max(first, last) turns a page past the last card into an empty range instead of a reversed
    // one.
    view.cards.assign(cards_.begin() + first, cards_.begin() + std::max(first, last));
    return view;
}

HitResult DealListModel::hit_test(int x, int y) const
{
    std::lock_guard lock(mutex_);
    if (x < 0 || y < 0 || current_page_ < 1)
        return {};
    // With 255-pixel cells and a gap of 5, x = 600 gives column 2 and cell_x 80. x = 258 lands in
    // the gap and is a miss.
    const int column = x / (cell_width_ + cell_gap);
    const int row = y / (cell_height_ + cell_gap);
    const int cell_x = x % (cell_width_ + cell_gap);
    const int cell_y = y % (cell_height_ + cell_gap);
    if (column >= columns || row >= rows || cell_x >= cell_width_ || cell_y >= cell_height_)
        return {};
    // Slots run across a row and then down, so a slot past the last card on a short page is a
    // miss.
    const int card = (current_page_ - 1) * DealList::cards_per_page + row * columns + column + 1;
    if (card > static_cast<int>(cards_.size()))
        return {};
    // Later elements are drawn over earlier ones, so the last one under the pointer is the one seen.
    for (auto e = elements_.rbegin(); e != elements_.rend(); ++e) {
        if (cell_x >= e->left && cell_x < e->left + e->width && cell_y >= e->top && cell_y < e->top + e->height)
            return {card, e->number};
    }
    return {card, 0};
}

void DealListModel::set_repaint_notifier(std::function<void()> notifier)
{
    std::lock_guard lock(notifier_mutex_);
    notifier_ = std::move(notifier);
    repaint_pending_ = false;
}

void DealListModel::repaint_taken()
{
    repaint_pending_ = false;
}

void DealListModel::schedule_repaint()
{
    // Only the first request since repaint_taken reaches the notifier. Without a notifier the flag
    // is cleared, so requests are not lost.
    if (repaint_pending_.exchange(true))
        return;
    // Held while the notifier runs, so the widget cannot go away in the middle of it.
    std::lock_guard lock(notifier_mutex_);
    if (notifier_)
        notifier_();
    else
        repaint_pending_ = false;
}

} // namespace platform::detail
