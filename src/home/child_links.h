#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The entries that an entry's content links to, found through its entry links.
struct ChildLinks {
    QStringList ids;               // in order of first appearance, without repeats
    QHash<QString, QString> names; // id -> trimmed text of the last run that links to it
};

namespace childlinks {

// Reads `content` as stored. A Delta list yields the runs whose "link" attribute begins with
// `entryLinkPrefix`; the id is what follows the link's last "/". Other JSON yields nothing.
// Content that is not JSON is scanned for the prefix followed by ASCII digits, which are the id;
// such links have no names.
ChildLinks findChildLinks(const QString& content, const QString& entryLinkPrefix);

} // namespace childlinks
