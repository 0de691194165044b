#pragma once

// Qt side only: how the kit turns a text style into a font.
#include "platform/gui/text_style.h"

#include <QFont>
#include <QPainter>

#include <optional>

namespace platform {

// The face the kit draws in when a style names a face that is not installed (CJK glyphs included).
QString fallback_face();

// The style's font: its face when installed, else the fallback face; size in pixels; bold and italic
// from the style; anti-aliasing from the rendering hint (1 and 2 draw without it). Made once per style
// and kept for the rest of the run. Any thread.
QFont to_qfont(const TextStyle& style);

// Sets the painter's font and opacity from the style; an absent style is the kit's default.
void apply_text_style(QPainter& painter, const std::optional<TextStyle>& style);

} // namespace platform
