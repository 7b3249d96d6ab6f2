#pragma once

class QMessageBox;
class QString;
class QWidget;

// The application's standard about box, "Jotvale" with "v" and the version text. Opened without
// blocking; it deletes itself when closed.
QMessageBox* showAboutBox(QWidget* parent, const QString& versionText);
