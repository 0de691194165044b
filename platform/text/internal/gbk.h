#pragma once

// Qt side only: the one place where GBK text meets Qt's UTF-16.
#include "platform/text/text.h"

#include <QString>

namespace platform {

QString from_gbk(const Text& text);
Text to_gbk(const QString& text);

} // namespace platform
