#include "ui/brief_messages.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Records the accessibility events raised while it lives.
class AccessibilityEvents {
public:
    AccessibilityEvents() {
        s_recorded = &m_events;
        QAccessible::installUpdateHandler(&AccessibilityEvents::record);
    }
    ~AccessibilityEvents() {
        QAccessible::installUpdateHandler(nullptr);
        s_recorded = nullptr;
    }
    bool raised(const QObject* object, QAccessible::Event type) const {
        return m_events.contains({object, type});
    }

private:
    static void record(QAccessibleEvent* event) {
        if (s_recorded)
            s_recorded->append({event->object(), event->type()});
    }
    static inline QList<QPair<const QObject*, QAccessible::Event>>* s_recorded = nullptr;
    QList<QPair<const QObject*, QAccessible::Event>> m_events;
};

// A window whose bottom edge holds a "Journal" button, where brief messages appear.
class BriefMessagesTest : public ::testing::Test {
protected:
    BriefMessagesTest() {
        auto* layout = new QVBoxLayout(&window);
        layout->addStretch(1);
        journal = new QPushButton(QStringLiteral("Journal"), &window);
        journal->setMinimumHeight(60);
        layout->addWidget(journal);
        messages = new BriefMessages(&window);
        window.resize(500, 400);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    QPushButton* journal = nullptr;
    BriefMessages* messages = nullptr;
};

struct MessageCase {
    QString text;
    BriefTone tone;
};

const MessageCase kMessages[] = {
    {QStringLiteral("Sync Complete!"), BriefTone::Success},
    {QStringLiteral("Error during sync: timeout"), BriefTone::Error},
    {QStringLiteral("Syncing..."), BriefTone::Plain},
    {QStringLiteral("<b>Notebook</b> saved!"), BriefTone::Plain}, // read as typed, no markup
};

TEST_F(BriefMessagesTest, theTextIsTheNameAndTheDescription) {
    for (const MessageCase& c : kMessages) {
        SCOPED_TRACE(c.text.toStdString());
        messages->showMessage(c.text, c.tone);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(messages);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(QAccessible::Name), c.text);
        EXPECT_EQ(node->text(QAccessible::Description), c.text);
        EXPECT_FALSE(node->state().invisible);
    }
}

// Qt hands accessibility events on only while an assistive tool is active, which the offscreen
// platform never is; the test runs where one is.
TEST_F(BriefMessagesTest, aMessageIsAnnouncedWhenItAppears) {
    if (!QAccessible::isActive())
        GTEST_SKIP() << "no active accessibility on this platform";
    for (const MessageCase& c : kMessages) {
        SCOPED_TRACE(c.text.toStdString());
        AccessibilityEvents events;
        messages->showMessage(c.text, c.tone);
        EXPECT_TRUE(events.raised(messages, QAccessible::Alert));
        EXPECT_TRUE(events.raised(messages, QAccessible::NameChanged));
    }
}

// What an assistive tool would be told, read at the moment it is told: the event, the name it
// would read back and whether the message is on screen yet.
struct Announcement {
    QAccessible::Event type;
    QString name;
    bool visible;
};

TEST_F(BriefMessagesTest, eachMessageIsAnnouncedWithItsOwnTextOnceItShows) {
    QList<Announcement> heard;
    messages->setAnnouncer([&heard](QAccessibleEvent& event) {
        QAccessibleInterface* node = event.accessibleInterface();
        ASSERT_NE(node, nullptr);
        heard.append({event.type(), node->text(QAccessible::Name), !node->state().invisible});
    });
    for (const MessageCase& c : kMessages) {
        SCOPED_TRACE(c.text.toStdString());
        heard.clear();
        messages->showMessage(c.text, c.tone);
        ASSERT_EQ(heard.size(), 2);
        EXPECT_EQ(heard[0].type, QAccessible::NameChanged);
        EXPECT_EQ(heard[1].type, QAccessible::Alert);
        for (const Announcement& a : heard) {
            EXPECT_EQ(a.name, c.text);
            EXPECT_TRUE(a.visible);
        }
    }
}

TEST_F(BriefMessagesTest, aClickOnWhatAMessageCoversReachesIt) {
    int clicks = 0;
    QObject::connect(journal, &QPushButton::clicked, [&clicks] { ++clicks; });
    messages->showMessage(QStringLiteral("Syncing..."));
    const QPoint target = journal->mapTo(&window, journal->rect().center());
    ASSERT_TRUE(messages->geometry().contains(target)) << "the message must lie over the button";

    // Through the window, as the platform delivers a real click.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, target);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(messages->isVisible());
}

} // namespace
