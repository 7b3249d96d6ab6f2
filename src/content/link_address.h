#pragma once

#include <QString>
#include <optional>

// Rules for the addresses that links in entries carry.
namespace links {

// The address a followed link goes to: the stored value trimmed, with "https://" in front unless
// it already names one of the schemes the editor knows (compared case-sensitively).
QString activationAddress(const QString& linkValue);

// What the Insert Link dialog stores for a typed address: trimmed, and with one doubled scheme
// ("https://https://", "https://http://", "http://https://", "http://http://") undone.
QString insertedLinkAddress(const QString& typedAddress);

// A followed address with its scheme typed twice ("https://https://...") resolves like the single
// form.
QString withoutDoubledHttps(const QString& address);

// The server base address followed by "/entry/".
QString entryLinkPrefix(const QString& serverBaseAddress);
QString entryLink(const QString& serverBaseAddress, const QString& entryId);

// The entry id of an entry link (everything after the prefix, unchanged), or nothing for a web
// link. The prefix is compared exactly, so the "http://" form of an entry link is a web link.
std::optional<QString> linkedEntryId(const QString& address, const QString& serverBaseAddress);

} // namespace links
