#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

// One running program per desktop session. The first start owns the session bus name and answers
// org.freedesktop.Application.Activate; a later start asks that one to show its window and ends,
// so two processes never write the same database file behind each other's back.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    static inline const QString kServiceName = QStringLiteral("org.jotvale.Jotvale");
    static inline const QString kObjectPath = QStringLiteral("/org/jotvale/Jotvale");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.Application");

    enum class Claim {
        First,             // this process owns the name; go on starting
        AlreadyRunning,    // another process owns it and was asked to show its window
        OtherNotAnswering, // another process owns it but did not answer the request
        NoBus,             // no session bus: nothing can be checked
    };

    explicit SingleInstance(QDBusConnection bus, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim();

public slots:
    // Called over D-Bus by a later start. Carries the desktop's activation token, if any, so that
    // the window may take the focus.
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

signals:
    void activationRequested();

private:
    bool askOwnerToActivate();

    QDBusConnection m_bus;
    bool m_ownsName = false;
};
