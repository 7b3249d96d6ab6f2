// The reply decoding rule: a Content-Type header and body bytes become text or a decoding error,
// never replaced characters.
//
// Input: the Content-Type header up to the first line break, then the body.
#include "fuzz_check.h"

#include "platform/http_client.h"

#include <QByteArray>
#include <QString>

namespace {

using fuzzcheck::require;

QByteArray bytesOf(std::string_view text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray withoutByteOrderMark(const QByteArray& body) {
    return body.startsWith("\xEF\xBB\xBF") ? body.mid(3) : body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzcheck::Input input(data, size);
    const QByteArray contentType = bytesOf(input.takeLine());
    const QByteArray body = bytesOf(input.bytes);

    std::optional<QString> text;
    try {
        text = decodeReplyBody(contentType, body);
    } catch (const ReplyDecodingError&) {
    }

    // The two headers whose charset is known without asking Qt: JSON without a charset is UTF-8,
    // and a type without one that is not JSON falls back to ISO-8859-1.
    const std::string detail = contentType.toStdString() + "\n" + body.toHex().toStdString();
    if (contentType == "application/json") {
        // Both Qt readers drop a leading byte order mark.
        const bool validUtf8 = QString::fromUtf8(body).toUtf8() == withoutByteOrderMark(body);
        require(text.has_value() == validUtf8, "UTF-8 bodies decode exactly when they are valid",
                detail);
        if (text)
            require(text->toUtf8() == withoutByteOrderMark(body),
                    "decoded UTF-8 holds every character of the body", detail);
    } else if (contentType == "text/plain") {
        require(text && text->toLatin1() == body, "ISO-8859-1 decoding keeps every byte", detail);
    }
    return 0;
}
