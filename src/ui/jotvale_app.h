#pragma once

#include <QWidget>
#include <optional>

class BriefMessages;
class Navigator;
struct AppServices;

// The application frame (JotvaleApp): the navigator with the first screen, and the brief messages
// over it. Built once from the user id read at start; later moves between login and home are made
// by the screens through the navigator.
class JotvaleApp : public QWidget {
    Q_OBJECT
public:
    JotvaleApp(AppServices& services, std::optional<qint64> userIdAtStart,
               QWidget* parent = nullptr);

    static inline const QString kTitle = QStringLiteral("Jotvale");

    Navigator& navigator() const { return *m_navigator; }
    BriefMessages& briefMessages() const { return *m_briefMessages; }
    AppServices& services() const { return m_services; }
    std::optional<qint64> userIdAtStart() const { return m_userIdAtStart; }

    // The two screens the program starts with; each leads to the other.
    QWidget* makeHomeScreen();
    QWidget* makeLoginScreen();

private:
    AppServices& m_services;
    const std::optional<qint64> m_userIdAtStart;
    Navigator* m_navigator;
    BriefMessages* m_briefMessages;
};
