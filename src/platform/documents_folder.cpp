/*
 * Picks the documents folder, or the home folder when the platform names none, and creates it when
 * missing.
 */
#include "platform/documents_folder.h"

#include <QDir>
#include <QStandardPaths>

QString StandardDocumentsFolder::path() const {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    QDir().mkpath(folder);
    return folder;
}
