#pragma once

#include "platform/text/text.h"

// The kit's text styles: a face, a size in pixels, a style and how the text is drawn.
// A face that names no installed font falls back to the kit's CJK face.
namespace platform {

struct TextStyle
{
    Text face; // GBK face name
    int size_px = 12;
    int style = 0;       // 1 bold, 2 italic, 3 bold italic
    int opacity = 255;   // 0 transparent to 255 opaque
    int render_hint = 0; // 0 to 5; 3 and 4 are anti-aliased

    bool operator==(const TextStyle&) const = default;
};

TextStyle make_text_style(const Text& face, int size_px, int style = 0, int opacity = 255, int render_hint = 0);

} // namespace platform
