/*
 * Implements the deal list on a shared model. Every read and write takes the model's mutex and
 * checks card and element numbers, which count from 1. Writes also check the generation, then
 * change the cards vector in place. A write that lands on the shown page asks for a repaint only
 * after the mutex is released, and schedule_repaint coalesces these requests into one notifier
 * call until the GUI side calls repaint_taken. Picture handles are resolved outside the lock, and
 * only cards on the shown page keep their pictures. An atomic limit, shared by every list, caps
 * the card count.
 */
#include "platform/deal_list/deal_list.h"

#include "platform/deal_list/internal/card_limit_cap.h"
#include "platform/deal_list/internal/deal_list_model.h"
#include "platform/deal_list/internal/picture_registry.h"
#include "platform/deal_list/internal/picture_size.h"
#include "platform/text/text_commands.h"

#include <algorithm>
#include <atomic>

namespace platform {

namespace {

// DealList::card_limit unless a test has lowered it.
std::atomic<int> card_limit_in_force{DealList::card_limit};

// Cards are fixed arrays of elements_per_card entries, so any number outside 1..7 must be refused
// before indexing.
bool valid_element(int element)
{
    return element >= 1 && element <= DealList::elements_per_card;
}

int pages_for(std::size_t cards)
{
    // Rounds up: 17 cards give (17 + 7) / 8 = 3 pages, and 0 cards give 0.
    return (static_cast<int>(cards) + DealList::cards_per_page - 1) / DealList::cards_per_page;
}

} // namespace

DealList::DealList(std::shared_ptr<detail::DealListModel> model) : model_(std::move(model)) {}

void DealList::add_template_element(int number, ElementKind kind, int left, int top, int width, int height, bool wraps,
                                    const std::optional<TextStyle>& style, std::optional<std::uint32_t> colour)
{
    if (kind == ElementKind::picture)
        detail::note_picture_element(width, height);
    {
        std::lock_guard lock(model_->mutex_);
        // Elements keep their call order. An element added later with an existing number is
        // appended, not merged, and hit_test prefers it.
        model_->elements_.push_back({number, kind, left, top, width, height, wraps, style, colour});
    }
    // The repaint is requested after the mutex is released, so the notifier never runs while the
    // cards are locked.
    model_->schedule_repaint();
}

std::vector<TemplateElement> DealList::template_elements() const
{
    std::lock_guard lock(model_->mutex_);
    return model_->elements_;
}

void DealList::set_cell_size(int width, int height)
{
    {
        std::lock_guard lock(model_->mutex_);
        // Sizes below 1 become 1, so hit testing and painting never meet a cell of zero or
        // negative size.
        model_->cell_width_ = std::max(1, width);
        model_->cell_height_ = std::max(1, height);
    }
    model_->schedule_repaint();
}

int DealList::cell_width() const
{
    std::lock_guard lock(model_->mutex_);
    return model_->cell_width_;
}

int DealList::cell_height() const
{
    std::lock_guard lock(model_->mutex_);
    return model_->cell_height_;
}

DealList::Generation DealList::delete_all()
{
    DealList::Generation fresh;
    std::vector<detail::Card> old;
    {
        std::lock_guard lock(model_->mutex_);
        old.swap(model_->cards_);
        model_->current_page_ = 0;
        // Every writer still holding the previous generation now fails its checks, so a fill that
        // is still running stops adding to the emptied list.
        fresh = ++model_->generation_;
    }
    model_->schedule_repaint();
    return fresh; // the old cards (and their pictures) are freed here, outside the lock
}

DealList::Generation DealList::generation() const
{
    std::lock_guard lock(model_->mutex_);
    return model_->generation_;
}

int DealList::append_card(DealList::Generation generation)
{
    int number;
    bool shown;
    {
        std::lock_guard lock(model_->mutex_);
        // The generation and limit checks share the lock with the push, so two appenders cannot
        // both pass when one card short of the limit.
        if (generation != model_->generation_ ||
            static_cast<int>(model_->cards_.size()) >= card_limit_in_force.load(std::memory_order_relaxed))
            return -1;
        model_->cards_.emplace_back();
        // The new size is the card's number, so numbers run 1, 2, 3 without gaps until delete_all.
        number = static_cast<int>(model_->cards_.size());
        if (model_->current_page_ == 0)
            model_->current_page_ = 1;
        // If page 1 is shown, card 9 falls on page 2 and no repaint is requested.
        shown = model_->on_shown_page(number);
    }
    if (shown)
        model_->schedule_repaint();
    return number;
}

bool DealList::set_text(DealList::Generation generation, int card, int element, const Text& text, bool no_redraw)
{
    bool shown;
    {
        std::lock_guard lock(model_->mutex_);
        if (generation != model_->generation_ || !model_->has_card(card) || !valid_element(element))
            return false;
        model_->cards_[static_cast<std::size_t>(card - 1)][static_cast<std::size_t>(element - 1)].text = text;
        shown = model_->on_shown_page(card);
    }
    // no_redraw only skips the repaint request; the text is stored either way and appears at the
    // next repaint.
    if (shown && !no_redraw)
        model_->schedule_repaint();
    return true;
}

bool DealList::set_value(DealList::Generation generation, int card, int element, std::int64_t value, bool no_redraw)
{
    // Resolved now, so the card keeps the picture even after its store lets go of the handle.
    detail::PicturePtr picture = detail::find_picture(value);
    bool shown;
    {
        std::lock_guard lock(model_->mutex_);
        if (generation != model_->generation_ || !model_->has_card(card) || !valid_element(element))
            return false;
        shown = model_->store_value(card, element, value, std::move(picture));
    }
    if (shown && !no_redraw)
        model_->schedule_repaint();
    return true;
}

bool DealList::set_picture_if_current(DealList::Generation generation, int card, const Text& picture_address,
                                      std::int64_t bitmap)
{
    detail::PicturePtr picture = detail::find_picture(bitmap);
    bool shown;
    {
        std::lock_guard lock(model_->mutex_);
        // Element 1 must still hold the address the download started for. Any change to it, or a
        // delete_all, makes this false.
        if (generation != model_->generation_ || !model_->has_card(card) ||
            model_->cards_[static_cast<std::size_t>(card - 1)][0].text != picture_address)
            return false;
        // The picture always goes into element 1, beside its address. There is no no_redraw here,
        // so a shown card is always repainted.
        shown = model_->store_value(card, 1, bitmap, std::move(picture));
    }
    if (shown)
        model_->schedule_repaint();
    return true;
}

Text DealList::text(int card, int element) const
{
    std::lock_guard lock(model_->mutex_);
    if (!model_->has_card(card) || !valid_element(element))
        return {};
    return model_->cards_[static_cast<std::size_t>(card - 1)][static_cast<std::size_t>(element - 1)].text;
}

std::int64_t DealList::value(int card, int element) const
{
    std::lock_guard lock(model_->mutex_);
    if (!model_->has_card(card) || !valid_element(element))
        return 0;
    return model_->cards_[static_cast<std::size_t>(card - 1)][static_cast<std::size_t>(element - 1)].value;
}

std::vector<Text> DealList::card_texts(int card) const
{
    // The vector is sized before locking, so a missing card still returns seven empty texts.
    std::vector<Text> texts(DealList::elements_per_card);
    std::lock_guard lock(model_->mutex_);
    if (!model_->has_card(card))
        return texts;
    const detail::Card& found = model_->cards_[static_cast<std::size_t>(card - 1)];
    std::transform(found.begin(), found.end(), texts.begin(), [](const detail::CardElement& e) { return e.text; });
    return texts;
}

int DealList::card_count() const
{
    std::lock_guard lock(model_->mutex_);
    return static_cast<int>(model_->cards_.size());
}

int DealList::page_count() const
{
    std::lock_guard lock(model_->mutex_);
    return pages_for(model_->cards_.size());
}

int DealList::current_page() const
{
    std::lock_guard lock(model_->mutex_);
    return model_->current_page_;
}

void DealList::set_page(int page)
{
    {
        std::lock_guard lock(model_->mutex_);
        // The page already shown and out-of-range pages are ignored without a repaint. On an empty
        // list page_count is 0, so every page is refused.
        if (page < 1 || page > pages_for(model_->cards_.size()) || page == model_->current_page_)
            return;
        // The page left lets go of its pixels; the page shown takes back those still alive (its picture
        // loader brings the others again).
        model_->hold_pictures_of_page(model_->current_page_, false);
        model_->current_page_ = page;
        model_->hold_pictures_of_page(model_->current_page_, true);
    }
    model_->schedule_repaint();
}

namespace detail {

void cap_deal_list_cards(std::optional<int> cap)
{
    // A cap can only lower the limit: 10 gives 10, a larger cap gives card_limit, and nullopt
    // restores card_limit. Cards already held are kept; only later appends are refused.
    card_limit_in_force = std::min(cap.value_or(DealList::card_limit), DealList::card_limit);
}

bool DealListModel::has_card(int card) const
{
    return card >= 1 && card <= static_cast<int>(cards_.size());
}

bool DealListModel::is_picture_element(int element) const
{
    // True when any template element with this number is a picture. With no template, no element
    // counts as a picture.
    return std::any_of(elements_.begin(), elements_.end(),
                       [&](const TemplateElement& e) { return e.number == element && e.kind == ElementKind::picture; });
}

bool DealListModel::store_value(int card, int element, std::int64_t value, PicturePtr picture)
{
    // Computed before the write, so one answer decides both whether the picture is kept and
    // whether the caller repaints.
    const bool shown = on_shown_page(card);
    CardElement& target = cards_[static_cast<std::size_t>(card - 1)][static_cast<std::size_t>(element - 1)];
    target.value = value;
    // Only a card on show holds its picture's pixels.
    target.picture = shown && is_picture_element(element) ? std::move(picture) : nullptr;
    return shown;
}

void DealListModel::hold_pictures_of_page(int page, bool hold)
{
    if (page < 1)
        return;
    const int first = (page - 1) * DealList::cards_per_page;
    // The last page may be short: page 2 of 11 cards walks indices 8 to 10, which are cards 9 to
    // 11.
    const int last = std::min(first + DealList::cards_per_page, static_cast<int>(cards_.size()));
    for (int index = first; index < last; ++index) {
        Card& card = cards_[static_cast<std::size_t>(index)];
        for (int element = 1; element <= DealList::elements_per_card; ++element) {
            CardElement& content = card[static_cast<std::size_t>(element - 1)];
            // Taking hold looks the picture up again from the stored value, so a picture freed in
            // the meantime comes back null.
            content.picture = hold && is_picture_element(element) ? find_picture(content.value) : nullptr;
        }
    }
}

bool DealListModel::on_shown_page(int card) const
{
    // Card 9 gives (9 - 1) / 8 + 1 = 2. While current_page_ is 0, no card is on show.
    return (card - 1) / DealList::cards_per_page + 1 == current_page_;
}

PageView DealListModel::page_view() const
{
    PageView view;
    // Everything is copied under the mutex, so the painter gets a consistent snapshot and draws
    // without holding the lock.
    std::lock_guard lock(mutex_);
    view.elements = elements_;
    view.cell_width = cell_width_;
    view.cell_height = cell_height_;
    if (current_page_ < 1)
        return view;
    const int first = (current_page_ - 1) * DealList::cards_per_page;
    const int last = std::min(first + DealList::cards_per_page, static_cast<int>(cards_.size()));
    view.first_card = first + 1;
    view.cards.reserve(static_cast<std::size_t>(std::max(0, last - first)));
    for (int card = first; card < last; ++card) {
        Card& shown = view.cards.emplace_back();
        for (std::size_t element = 0; element < shown.size(); ++element) {
            const CardElement& stored = cards_[static_cast<std::size_t>(card)][element];
            // Texts are cut to PageView::longest_text only in the snapshot; the stored text keeps
            // its full length.
            shown[element] =
                CardElement{Text(cut_to_length(stored.text, PageView::longest_text)), stored.value, stored.picture};
        }
    }
    return view;
}

HitResult DealListModel::hit_test(int x, int y) const
{
    std::lock_guard lock(mutex_);
    // Negative coordinates are refused first because division and remainder round toward zero and
    // would map them into cell 0.
    if (x < 0 || y < 0 || current_page_ < 1)
        return {};
    // With 255-pixel cells and a gap of 5, x = 600 gives column 2 and cell_x 80. x = 258 gives
    // column 0 and cell_x 258, which lies in the gap, so there is no hit.
    const int column = x / (cell_width_ + cell_gap);
    const int row = y / (cell_height_ + cell_gap);
    const int cell_x = x % (cell_width_ + cell_gap);
    const int cell_y = y % (cell_height_ + cell_gap);
    if (column >= columns || row >= rows || cell_x >= cell_width_ || cell_y >= cell_height_)
        return {};
    const int card = (current_page_ - 1) * DealList::cards_per_page + row * columns + column + 1;
    if (card > static_cast<int>(cards_.size()))
        return {};
    // Later elements are drawn over earlier ones, so the last one under the pointer is the one seen.
    for (auto e = elements_.rbegin(); e != elements_.rend(); ++e) {
        if (cell_x >= e->left && cell_x < e->left + e->width && cell_y >= e->top && cell_y < e->top + e->height)
            return {card, e->number};
    }
    // Element 0 means the card was hit outside every template element.
    return {card, 0};
}

void DealListModel::set_repaint_notifier(std::function<void()> notifier)
{
    std::lock_guard lock(notifier_mutex_);
    notifier_ = std::move(notifier);
    // Clearing the flag lets a newly set notifier receive the next request, even if one was left
    // pending for the previous notifier.
    repaint_pending_ = false;
}

void DealListModel::repaint_taken()
{
    // Cleared on the GUI thread before it repaints, so any write after this point schedules a new
    // repaint.
    repaint_pending_ = false;
}

void DealListModel::schedule_repaint()
{
    // Only the first request since the last repaint_taken calls the notifier; later requests are
    // served by the repaint already posted.
    if (repaint_pending_.exchange(true))
        return;
    // Held while the notifier runs, so the widget cannot go away in the middle of it.
    std::lock_guard lock(notifier_mutex_);
    // Without a notifier the flag is cleared again, so requests keep trying until a widget
    // attaches.
    if (notifier_)
        notifier_();
    else
        repaint_pending_ = false;
}

} // namespace detail

} // namespace platform
