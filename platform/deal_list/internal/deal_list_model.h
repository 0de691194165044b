#pragma once

// Internal to the deal list: the locked state behind one list, shared by DealList (any thread) and the
// list's widget (GUI thread). Qt-free; pictures are held as opaque shared references.
#include "platform/deal_list/deal_list.h"
#include "platform/gui/text_style.h"
#include "platform/text/text.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QImage;

namespace platform::detail {

using PicturePtr = std::shared_ptr<const QImage>;

using TemplateElement = platform::TemplateElement;

struct CardElement
{
    Text text;
    std::int64_t value = 0;
    PicturePtr picture; // resolved from the value when the element is a picture; null shows none
};

using Card = std::array<CardElement, DealList::elements_per_card>;

// What the widget paints: the template, the cell size and the cards of the page on show.
struct PageView
{
    // The bytes of each text taken for painting: more than any element shows. A card carries its links for
    // its click in its button elements, whatever their length; laid out whole, a host's long one would hold
    // the GUI thread for seconds at every repaint of its page.
    static constexpr std::size_t longest_text = 4096;

    std::vector<TemplateElement> elements;
    int cell_width = 0;
    int cell_height = 0;
    int first_card = 0; // number of cards[0]
    std::vector<Card> cards;
};

// Where a point of the list falls: a card and the element under it (0 when none); card 0 for none.
struct HitResult
{
    int card = 0;
    int element = 0;
};

// The locked state behind one deal list. DealList's operations read and write it under its lock from any
// thread; the list's widget takes from it what to paint and where a press falls. A write that changes
// what shows calls the repaint notifier at most once until the GUI thread takes the repaint
// (repaint_taken); the notifier must not block.
class DealListModel
{
public:
    static constexpr int cell_gap = 5;
    static constexpr int columns = 4;
    static constexpr int rows = 2;

    // The widget's side; any thread.
    PageView page_view() const;
    HitResult hit_test(int x, int y) const;

    // The widget registers its notifier when it is made and clears it (empty function) before it goes.
    void set_repaint_notifier(std::function<void()> notifier);
    // Called on the GUI thread when a scheduled repaint runs, so the next write schedules another.
    void repaint_taken();

private:
    friend class platform::DealList;

    // These need mutex_ held. store_value answers whether the card is on the page shown.
    bool has_card(int card) const;
    bool is_picture_element(int element) const;
    bool store_value(int card, int element, std::int64_t value, PicturePtr picture);
    bool on_shown_page(int card) const;
    // The cards of one page take their pictures from their values (hold) or let go of them.
    void hold_pictures_of_page(int page, bool hold);
    void schedule_repaint();

    mutable std::mutex mutex_;
    std::vector<TemplateElement> elements_;
    int cell_width_ = 255;
    int cell_height_ = 323;
    DealList::Generation generation_ = 1;
    std::vector<Card> cards_;
    int current_page_ = 0;

    std::mutex notifier_mutex_;
    std::function<void()> notifier_;
    std::atomic<bool> repaint_pending_{false};
};

} // namespace platform::detail
