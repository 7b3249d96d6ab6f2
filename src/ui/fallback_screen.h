#pragma once

#include <QWidget>

// The only window after a failed start: one centred line naming the crash report.
class FallbackScreen : public QWidget {
    Q_OBJECT
public:
    explicit FallbackScreen(const QString& crashReportPath, QWidget* parent = nullptr);

    static QString messageFor(const QString& crashReportPath);
    QString message() const { return m_message; }

private:
    QString m_message;
};
