/*
 * Holds a paged deal list's cards and card template under one mutex and asks the widget to repaint
 * when something on show changes. Cards are numbered from 1 and grouped into pages of
 * cards_per_page. Every write carries a generation and is refused unless it matches the one
 * delete_all last returned, so loaders still working for an emptied list put nothing into the new
 * one. Only cards on the current page hold their pictures' pixels: the picture is looked up by
 * handle before the lock is taken, and set_page passes pixels from the page left to the page
 * shown. Readers get copies, and repaint requests collapse into one until repaint_taken.
 */
#include "platform/deal_list_model.h"

#include "platform/picture_registry.h"
#include "platform/picture_size.h"

#include <algorithm>

namespace platform::detail {

namespace {

// Element numbers run from 1 to elements_per_card and index a card's elements from 1.
bool valid_element(int element)
{
    return element >= 1 && element <= DealList::elements_per_card;
}

// Rounds up: with 8 cards a page, 17 cards make (17 + 7) / 8 = 3 pages, and no cards make 0 pages.
int pages_for(std::size_t cards)
{
    return (static_cast<int>(cards) + DealList::cards_per_page - 1) / DealList::cards_per_page;
}

// With 8 cards a page, cards 1 to 8 are page 1 and card 9 starts page 2.
int page_of(int card)
{
    return (card - 1) / DealList::cards_per_page + 1;
}

} // namespace

DealListModel::DealListModel() = default;

void DealListModel::add_template_element(const TemplateElement& element)
{
    // Kind 1 is also what is_picture_element takes for a picture element; its size is noted before
    // it joins the template.
    if (element.kind == 1)
        note_picture_element(element.width, element.height);
    {
        std::lock_guard lock(mutex_);
        elements_.push_back(element);
    }
    // As in every writer here, the repaint is asked only after mutex_ is released, so a notifier
    // that reads the model back does not block on it.
    schedule_repaint();
}

void DealListModel::set_cell_size(int width, int height)
{
    {
        std::lock_guard lock(mutex_);
        cell_width_ = std::max(1, width);
        cell_height_ = std::max(1, height);
    }
    schedule_repaint();
}

int DealListModel::cell_width() const
{
    std::lock_guard lock(mutex_);
    return cell_width_;
}

int DealListModel::cell_height() const
{
    std::lock_guard lock(mutex_);
    return cell_height_;
}

DealList::Generation DealListModel::delete_all()
{
    // Bumping the generation makes any write still carrying the old one fail. Page 0 means no page
    // shown to page_view and hit_test.
    DealList::Generation fresh;
    std::vector<Card> old;
    {
        std::lock_guard lock(mutex_);
        old.swap(cards_);
        current_page_ = 0;
        fresh = ++generation_;
    }
    schedule_repaint();
    return fresh; // the old cards (and their pictures) are freed here, outside the lock
}

DealList::Generation DealListModel::generation() const
{
    std::lock_guard lock(mutex_);
    return generation_;
}

// Returns the new card's number, or -1 for a stale generation. The first card makes page 1
// current, and a repaint is asked only when the card lands on the current page.
int DealListModel::append_card(DealList::Generation generation)
{
    int number;
    bool shown;
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_)
            return -1;
        cards_.emplace_back();
        number = static_cast<int>(cards_.size());
        if (current_page_ == 0)
            current_page_ = 1;
        shown = page_of(number) == current_page_;
    }
    if (shown)
        schedule_repaint();
    return number;
}

// False for a stale generation, an unknown card or an element out of range; no_redraw stores the
// text without a repaint even when the card is on show.
bool DealListModel::set_text(DealList::Generation generation, int card, int element, const Text& text, bool no_redraw)
{
    bool shown;
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_ || !has_card(card) || !valid_element(element))
            return false;
        cards_[static_cast<std::size_t>(card - 1)][static_cast<std::size_t>(element - 1)].text = text;
        shown = page_of(card) == current_page_;
    }
    if (shown && !no_redraw)
        schedule_repaint();
    return true;
}

bool DealListModel::set_value(DealList::Generation generation, int card, int element, std::int64_t value,
                              bool no_redraw)
{
    // Resolved now, so the card keeps the picture even after its store lets go of the handle.
    PicturePtr picture = find_picture(value);
    bool shown;
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_ || !has_card(card) || !valid_element(element))
            return false;
        // The handle is always stored; the pixels are kept only for a picture element of a card on
        // the current page.
        shown = store_value(card, element, value, std::move(picture));
    }
    if (shown && !no_redraw)
        schedule_repaint();
    return true;
}

// Writes element 1 only while element 1's text still equals picture_address, so a picture loaded
// for an address the card has since changed is dropped.
bool DealListModel::set_picture_if_current(DealList::Generation generation, int card, const Text& picture_address,
                                           std::int64_t bitmap)
{
    PicturePtr picture = find_picture(bitmap);
    bool shown;
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_ || !has_card(card) ||
            cards_[static_cast<std::size_t>(card - 1)][0].text != picture_address)
            return false;
        shown = store_value(card, 1, bitmap, std::move(picture));
    }
    if (shown)
        schedule_repaint();
    return true;
}

bool DealListModel::has_card(int card) const
{
    return card >= 1 && card <= static_cast<int>(cards_.size());
}

// Matches the template element's number, not its place in elements_; a number with no template
// entry is no picture. The caller holds mutex_.
bool DealListModel::is_picture_element(int element) const
{
    return std::any_of(elements_.begin(), elements_.end(),
                       [&](const TemplateElement& e) { return e.number == element && e.kind == 1; });
}

// The caller holds mutex_ and has checked card and element. Returns whether the card is on the
// current page.
bool DealListModel::store_value(int card, int element, std::int64_t value, PicturePtr picture)
{
    const bool shown = page_of(card) == current_page_;
    CardElement& target = cards_[static_cast<std::size_t>(card - 1)][static_cast<std::size_t>(element - 1)];
    target.value = value;
    // Only a card on show holds its picture's pixels.
    target.picture = shown && is_picture_element(element) ? std::move(picture) : nullptr;
    return shown;
}

// The caller holds mutex_. Page 0 is skipped. Holding looks each picture element's handle up
// again, which yields null for pictures already freed; releasing, and any element that is not a
// picture, leaves null.
void DealListModel::hold_pictures_of_page(int page, bool hold)
{
    if (page < 1)
        return;
    const int first = (page - 1) * DealList::cards_per_page;
    // The last page may be short: with 8 cards a page and 11 cards, page 2 covers indexes 8 to 10.
    const int last = std::min(first + DealList::cards_per_page, static_cast<int>(cards_.size()));
    for (int index = first; index < last; ++index) {
        Card& card = cards_[static_cast<std::size_t>(index)];
        for (int element = 1; element <= DealList::elements_per_card; ++element) {
            CardElement& content = card[static_cast<std::size_t>(element - 1)];
            content.picture = hold && is_picture_element(element) ? find_picture(content.value) : nullptr;
        }
    }
}

Text DealListModel::text(int card, int element) const
{
    std::lock_guard lock(mutex_);
    if (!has_card(card) || !valid_element(element))
        return {};
    return cards_[static_cast<std::size_t>(card - 1)][static_cast<std::size_t>(element - 1)].text;
}

// An unknown card or element gives 0 here, where text gives an empty text.
std::int64_t DealListModel::value(int card, int element) const
{
    std::lock_guard lock(mutex_);
    if (!has_card(card) || !valid_element(element))
        return 0;
    return cards_[static_cast<std::size_t>(card - 1)][static_cast<std::size_t>(element - 1)].value;
}

// Always elements_per_card texts, all empty for an unknown card.
std::vector<Text> DealListModel::card_texts(int card) const
{
    std::vector<Text> texts(DealList::elements_per_card);
    std::lock_guard lock(mutex_);
    if (!has_card(card))
        return texts;
    const Card& found = cards_[static_cast<std::size_t>(card - 1)];
    std::transform(found.begin(), found.end(), texts.begin(), [](const CardElement& e) { return e.text; });
    return texts;
}

int DealListModel::card_count() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(cards_.size());
}

int DealListModel::page_count() const
{
    std::lock_guard lock(mutex_);
    return pages_for(cards_.size());
}

int DealListModel::current_page() const
{
    std::lock_guard lock(mutex_);
    return current_page_;
}

void DealListModel::set_page(int page)
{
    {
        std::lock_guard lock(mutex_);
        // A page outside 1 to page_count, or the page already shown, changes nothing and asks no
        // repaint.
        if (page < 1 || page > pages_for(cards_.size()) || page == current_page_)
            return;
        // The page left lets go of its pixels; the page shown takes back those still alive (its picture
        // loader brings the others again).
        hold_pictures_of_page(current_page_, false);
        current_page_ = page;
        hold_pictures_of_page(current_page_, true);
    }
    schedule_repaint();
}

// Copies the template, the cell size and the current page's cards under the lock, so painting
// works on a snapshot. With no page shown, only the template and cell size are filled.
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
    view.cards.assign(cards_.begin() + first, cards_.begin() + std::max(first, last));
    return view;
}

// Cells form a grid of columns by rows with cell_gap between them. With a 100-wide cell and a gap
// of 10, x 225 is column 2 at cell_x 5, while x 105 lies in the gap and hits nothing. A hit on a
// card outside any element gives element 0.
HitResult DealListModel::hit_test(int x, int y) const
{
    std::lock_guard lock(mutex_);
    if (x < 0 || y < 0 || current_page_ < 1)
        return {};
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
    return {card, 0};
}

// Clearing the pending flag lets the new notifier be asked on the next change, even if the old one
// never took its request.
void DealListModel::set_repaint_notifier(std::function<void()> notifier)
{
    std::lock_guard lock(notifier_mutex_);
    notifier_ = std::move(notifier);
    repaint_pending_ = false;
}

// Until this clears the flag, schedule_repaint drops further requests as already pending.
void DealListModel::repaint_taken()
{
    repaint_pending_ = false;
}

void DealListModel::schedule_repaint()
{
    // The exchange lets only one of several threads asking at once go on to the notifier.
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
