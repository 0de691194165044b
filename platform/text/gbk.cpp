#include "platform/text/internal/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

QString from_gbk(const Text& text)
{
    // A decoder per call: QStringDecoder keeps state between calls and is not shareable across threads.
    QStringDecoder decoder("GBK");
    return decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

Text to_gbk(const QString& text)
{
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(text);
    return Text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace platform
