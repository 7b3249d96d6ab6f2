/*
 * Decides by comparing prefixes what address a link stores, opens or refers to. The functions work
 * on strings alone, without parsing a URL, and share no changing state. Writing and recognising
 * entry links both build on entryLinkPrefix, so an id survives the round trip as long as the
 * server base address is the same.
 */
#include "content/link_address.h"

#include <QStringList>

namespace links {

QString activationAddress(const QString& linkValue) {
    // The two web schemes are listed with their slashes, the others with the colon only.
    static const QStringList kKnownSchemes = {
        QStringLiteral("mailto:"),   QStringLiteral("tel:"),    QStringLiteral("sms:"),
        QStringLiteral("callto:"),   QStringLiteral("wtai:"),   QStringLiteral("market:"),
        QStringLiteral("geopoint:"), QStringLiteral("ymsgr:"),  QStringLiteral("msnim:"),
        QStringLiteral("gtalk:"),    QStringLiteral("skype:"),  QStringLiteral("sip:"),
        QStringLiteral("whatsapp:"), QStringLiteral("http://"), QStringLiteral("https://")};
    const QString address = linkValue.trimmed();
    for (const QString& scheme : kKnownSchemes) {
        if (address.startsWith(scheme))
            return address;
    }
    return QStringLiteral("https://") + address;
}

QString insertedLinkAddress(const QString& typedAddress) {
    const QString address = typedAddress.trimmed();
    const QString https = QStringLiteral("https://");
    const QString http = QStringLiteral("http://");
    if (address.startsWith(https + https) || address.startsWith(https + http))
        return address.mid(https.size());
    if (address.startsWith(http + https) || address.startsWith(http + http))
        return address.mid(http.size());
    return address;
}

QString withoutDoubledHttps(const QString& address) {
    const QString https = QStringLiteral("https://");
    return address.startsWith(https + https) ? address.mid(https.size()) : address;
}

QString entryLinkPrefix(const QString& serverBaseAddress) {
    return serverBaseAddress + QStringLiteral("/entry/");
}

QString entryLink(const QString& serverBaseAddress, const QString& entryId) {
    return entryLinkPrefix(serverBaseAddress) + entryId;
}

std::optional<QString> linkedEntryId(const QString& address, const QString& serverBaseAddress) {
    const QString prefix = entryLinkPrefix(serverBaseAddress);
    if (!address.startsWith(prefix))
        return std::nullopt;
    // An address that is just the prefix gives an empty id, not nullopt.
    return address.mid(prefix.size());
}

} // namespace links
