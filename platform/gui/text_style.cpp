/*
 * Builds a TextStyle from its five values, in the struct's field order.
 */
#include "platform/gui/text_style.h"

namespace platform {

TextStyle make_text_style(const Text& face, int size_px, int style, int opacity, int render_hint)
{
    return TextStyle{face, size_px, style, opacity, render_hint};
}

} // namespace platform
