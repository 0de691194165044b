/*
 * Holds a fixed table of the seven card elements and copies it into a deal list's template,
 * choosing each element's normal or compact place by the caller's flag. Elements with a FontChoice
 * get a text style made from it, and the others pass no style. An element without a colour passes
 * none.
 */
#include "catalogue/card_template.h"

#include "platform/gui/text_style.h"

#include <cstdint>
#include <optional>

namespace quvanto {

namespace {

struct Place
{
    int left, top, width, height;
};

struct FontChoice
{
    const char* face;
    int size_px;
    int style;
};

// The layout of the seven elements inside a card cell, for the normal and the compact layout.
struct TemplateElement
{
    int number;
    platform::ElementKind kind;
    Place normal;
    Place compact;
    bool wraps;
    std::optional<FontChoice> style;
    std::optional<std::uint32_t> colour; // 0x00BBGGRR
};

// In the 0x00BBGGRR form, blue fills the high byte and red the low one.
constexpr std::uint32_t blue = 0xFF0000;
constexpr std::uint32_t red = 0x0000FF;

using enum platform::ElementKind;

// Only elements 1 to 3 move between the layouts, and the picture shrinks from 240 to 180 square.
// Elements 4 to 7 keep the same place in both.
const TemplateElement card_template[] = {
    {1, picture, {5, 5, 240, 240}, {5, 5, 180, 180}, false, std::nullopt, std::nullopt},
    {2, text, {5, 257, 247, 39}, {5, 185, 180, 50}, true, std::nullopt, blue},
    {3, text, {5, 285, 105, 100}, {5, 220, 105, 100}, false, FontChoice{"随意", 32, 3}, red},
    {4, skinned_button, {0, 0, 1, 1}, {0, 0, 1, 1}, false, FontChoice{"点我进店铺", 13, 2}, std::nullopt},
    {5, skinned_button, {0, 0, 1, 1}, {0, 0, 1, 1}, false, FontChoice{"点我领优惠券哦", 13, 2}, std::nullopt},
    {6, text, {1, 1, 1, 1}, {1, 1, 1, 1}, true, std::nullopt, blue},
    {7, text, {155, 207, 135, 20}, {155, 207, 135, 20}, false, std::nullopt, red},
};

} // namespace

void define_card_template(platform::DealList& deal_list, bool compact)
{
    for (const TemplateElement& element : card_template) {
        const Place& place = compact ? element.compact : element.normal;
        std::optional<platform::TextStyle> style;
        if (element.style)
            style =
                platform::make_text_style(element.style->face, element.style->size_px, element.style->style, 255, 3);
        deal_list.add_template_element(element.number, element.kind, place.left, place.top, place.width, place.height,
                                       element.wraps, style, element.colour);
    }
}

} // namespace quvanto
