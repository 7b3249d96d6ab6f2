/*
 * Builds a message box, opens it without waiting and returns it while it is still showing.
 */
#include "ui/home/about_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

QMessageBox* showAboutBox(QWidget* parent, const QString& versionText) {
    const QString title = QStringLiteral("About Jotvale");
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(title);
    box->setAccessibleName(title);
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("Jotvale"));
    box->setInformativeText(QStringLiteral("v") + versionText);
    // As QMessageBox::about does: the application's own icon where there is one.
    const QIcon appIcon = QApplication::windowIcon();
    // Without an application icon the box simply has none.
    if (!appIcon.isNull())
        box->setIconPixmap(appIcon.pixmap(64, 64));
    box->setStandardButtons(QMessageBox::Ok);
    // Once the box is closed it is deleted, so the returned pointer must not be kept beyond that.
    box->open();
    return box;
}
