// libFuzzer target: a forwarded message's payload, decoded and parsed as the receiver does.
#include "app/instancemessage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray payload(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto switches = DecodeForwardPayload(payload))
        (void)switches->value(QStringLiteral("f"));
    // The single-text front end on its own, with whatever the bytes make as text.
    (void)ParseCommandLineText(QString::fromUtf8(payload));
    return 0;
}
