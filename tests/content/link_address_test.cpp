/*
 * Checks the plain string rules for links: which address is opened when a link is followed, how a
 * typed address is cleaned before it is inserted, and how a link to another entry is built and
 * recognised. The rules compare prefixes and do not parse the address, so letter case and a
 * repeated scheme change the result.
 */
#include "content/link_address.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkAddress, followedLinksGetHttpsUnlessTheyNameAKnownScheme) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("example.com/a"), QStringLiteral("https://example.com/a")},
        {QStringLiteral("  example.com \n"), QStringLiteral("https://example.com")},
        {QStringLiteral("http://e.x"), QStringLiteral("http://e.x")},
        {QStringLiteral("https://e.x"), QStringLiteral("https://e.x")},
        {QStringLiteral("mailto:a@b.c"), QStringLiteral("mailto:a@b.c")},
        {QStringLiteral("whatsapp:123"), QStringLiteral("whatsapp:123")},
        {QStringLiteral("sip:x"), QStringLiteral("sip:x")},
        {QStringLiteral("HTTPS://E.X"), QStringLiteral("https://HTTPS://E.X")},
        {QStringLiteral("ftp://e.x"), QStringLiteral("https://ftp://e.x")},
        {QString(), QStringLiteral("https://")},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(links::activationAddress(value), expected) << value.toStdString();
}

TEST(LinkAddress, insertLinkUndoesOneDoubledScheme) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("https://https://e.x"), QStringLiteral("https://e.x")},
        {QStringLiteral("https://http://e.x"), QStringLiteral("http://e.x")},
        {QStringLiteral("http://https://e.x"), QStringLiteral("https://e.x")},
        {QStringLiteral("http://http://e.x"), QStringLiteral("http://e.x")},
        {QStringLiteral(" https://https://https://e.x "), QStringLiteral("https://https://e.x")},
        {QStringLiteral("https://e.x"), QStringLiteral("https://e.x")},
        {QStringLiteral("https://"), QStringLiteral("https://")},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(links::insertedLinkAddress(typed), expected) << typed.toStdString();
}

TEST(LinkAddress, entryLinksMatchTheServerPrefixExactly) {
    const QString server = QStringLiteral("https://sync.example.org");
    EXPECT_EQ(links::entryLink(server, QStringLiteral("42")),
              QStringLiteral("https://sync.example.org/entry/42"));
    EXPECT_EQ(links::linkedEntryId(QStringLiteral("https://sync.example.org/entry/1700"), server),
              QStringLiteral("1700"));
    // The id is everything after "/entry/", with further slashes and a query included; it is not
    // checked for being a number.
    EXPECT_EQ(links::linkedEntryId(QStringLiteral("https://sync.example.org/entry/17/x?y"), server),
              QStringLiteral("17/x?y"));
    EXPECT_EQ(links::linkedEntryId(QStringLiteral("http://sync.example.org/entry/1700"), server),
              std::nullopt);
    EXPECT_EQ(links::linkedEntryId(QStringLiteral("https://SYNC.example.org/entry/1"), server),
              std::nullopt);
    // The doubled scheme has to be taken off first, because the prefix comparison would not match
    // the address otherwise.
    EXPECT_EQ(links::linkedEntryId(links::withoutDoubledHttps(
                                       QStringLiteral("https://https://sync.example.org/entry/5")),
                                   server),
              QStringLiteral("5"));
}

} // namespace
