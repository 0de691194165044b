#pragma once

#include "platform/gui/text_style.h"
#include "platform/text/text.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

namespace detail {
class DealListModel;
}

// What a template element draws. The numbers are the kit's own codes for the kinds.
enum class ElementKind {
    text = 0,
    picture = 1,        // stretched into its rectangle
    skinned_button = 2, // the button skin with the element's text
};

// One element of the card template: its place and size inside a card cell and how it is drawn.
struct TemplateElement
{
    int number = 0;
    ElementKind kind = ElementKind::text;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool wraps = false;
    std::optional<TextStyle> style;
    std::optional<std::uint32_t> colour; // 0x00BBGGRR

    bool operator==(const TemplateElement&) const = default;
};

// The kit's icon list box: cards built from a template of numbered elements, shown 8 to a page
// (4 columns, 2 rows, 5 pixels between cells). Every operation is safe from any thread: the cards sit
// behind the list's lock, and writes schedule one coalesced repaint on the GUI thread.
//
// delete_all starts a new generation. Writers pass the generation they started with; a write with an
// older generation is dropped and answers false, telling its writer that a newer fill has taken over.
// A list holds at most card_limit cards: an append past it is refused the same way, and its writer stops.
// Card and element numbers count from 1; an element never set, or of a card or element number that names
// nothing, reads as the empty text and the value 0. An empty list reports page count 0 and current page 0;
// the first card appended to it makes the current page 1.
class DealList
{
public:
    using Generation = std::uint64_t;

    static constexpr int cards_per_page = 8;
    static constexpr int elements_per_card = 7;
    // Each card costs a few hundred bytes, so however many records a fill or a search walks, the list
    // stops here. The data files' record limit is this number: a file holds no more records than a list
    // can show.
    static constexpr int card_limit = 500'000;

    // The list works on the model's state; the list's widget paints from the same model.
    explicit DealList(std::shared_ptr<detail::DealListModel> model);

    // Template elements, in the order of the calls. Colours are 0x00BBGGRR values.
    void add_template_element(int number, ElementKind kind, int left, int top, int width, int height, bool wraps,
                              const std::optional<TextStyle>& style = std::nullopt,
                              std::optional<std::uint32_t> colour = std::nullopt);
    // The template as the list paints it, in the order the elements were added.
    std::vector<TemplateElement> template_elements() const;
    // 255 x 323 until set; cells lie 5 pixels apart both ways.
    void set_cell_size(int width, int height);
    int cell_width() const;
    int cell_height() const;

    // Empties the list (current page 0); the next append is card 1. Returns the new generation.
    Generation delete_all();
    Generation generation() const;

    // Appends one empty card; its number, or -1 when `generation` is stale or the list holds card_limit
    // cards.
    int append_card(Generation generation);

    // no_redraw true stores without redrawing; false redraws the card. False when stale or no such card.
    bool set_text(Generation generation, int card, int element, const Text& text, bool no_redraw = false);
    // On a picture element the value is a bitmap handle of a PictureStore, looked up at once: while the
    // card is on the page shown and holds the value, it keeps that picture. A card on another page lets go
    // of its picture's pixels and takes them back when its page is shown again, if they are still alive
    // (its page's picture loader brings them otherwise). -1, or a handle that names no picture, shows none.
    bool set_value(Generation generation, int card, int element, std::int64_t value, bool no_redraw = false);
    // Sets the card's picture only while the card still belongs to `generation` and element 1 still
    // holds `picture_address`: a late download never lands in a card that shows something else.
    bool set_picture_if_current(Generation generation, int card, const Text& picture_address, std::int64_t bitmap);

    Text text(int card, int element) const;
    std::int64_t value(int card, int element) const;
    // All seven texts of one card read under one lock (empty texts when no such card).
    std::vector<Text> card_texts(int card) const;

    int card_count() const;
    int page_count() const;   // card count divided by 8, rounded up
    int current_page() const; // from 1
    void set_page(int page);  // acts only for 1 <= page <= page_count()

private:
    std::shared_ptr<detail::DealListModel> model_;
};

} // namespace platform
