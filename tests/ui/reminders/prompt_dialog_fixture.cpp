/*
 * Supplies the steps the prompt dialog tests are written in: open the dialog, work its controls by
 * accessible name, and read or seed the stored reminders. open() starts a save task that stays
 * pending while the dialog is up, and finish() takes that task and returns its result. A test that
 * never calls finish() leaves the task to the destructor.
 */
#include "ui/reminders/prompt_dialog_fixture.h"

#include "support/run_task.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// The clock is fixed at 10:00 on 4 December 2024, a Wednesday, so results that depend on the
// weekday are the same on every run.
testsupport::ServiceGraphSetup setupOnWednesday() {
    testsupport::ServiceGraphSetup setup;
    setup.now = QDateTime(QDate(2024, 12, 4), QTime(10, 0), QTimeZone("Europe/Berlin"));
    return setup;
}

} // namespace

PromptDialogTest::PromptDialogTest()
    : graph(setupOnWednesday()) {
    graph.createStartupSchema();
    window.resize(480, 700);
    window.show();
}

PromptDialogTest::~PromptDialogTest() {
    // Whatever is still open closes with the window; a pending save then finds no dialog.
    delete dialog.data();
    if (saving)
        testsupport::runTask(std::move(*saving));
}

void PromptDialogTest::open(std::optional<ReminderRecord> existing, QDate initialDay) {
    const PromptDialogServices services{graph.database.query(), *graph.notifications, *graph.clock,
                                        asker};
    // The task runs up to its first wait when it is created, so the dialog already exists as a
    // child of the window on the next line.
    saving.emplace(showPromptDialog(&window, services, std::move(existing), initialDay));
    dialog = window.findChild<PromptDialog*>();
    ASSERT_NE(dialog.data(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
}

bool PromptDialogTest::finish() {
    std::optional<QCoro::Task<bool>> task = std::move(saving);
    // Moving out of an optional leaves it engaged. Without the reset the destructor would run the
    // emptied task a second time.
    saving.reset();
    return testsupport::runTask(std::move(*task));
}

bool PromptDialogTest::shows(const QString& name) const {
    for (QWidget* widget : dialog->findChildren<QWidget*>())
        if (widget->accessibleName() == name && widget->isVisibleTo(dialog))
            return true;
    return false;
}

void PromptDialogTest::click(const QString& name) {
    if (auto* button = find<QAbstractButton>(name))
        // Near the left edge: a check box takes clicks only on its box and its text.
        QTest::mouseClick(button, Qt::LeftButton, {},
                          QPoint(qMin(button->width() / 2, 10), button->height() / 2));
}

void PromptDialogTest::type(const QString& name, const QString& text) {
    if (auto* field = find<QWidget>(name)) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
}

void PromptDialogTest::choose(const QString& name, const QString& text) {
    auto* selector = find<QComboBox>(name);
    if (!selector)
        return;
    const int index = selector->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    // Setting the index in code doesn't emit activated(), which Qt sends only for a choice by the
    // user, so the signal is emitted by hand.
    selector->setCurrentIndex(index);
    emit selector->activated(index);
}

QString PromptDialogTest::labelText(const QString& name) {
    auto* label = find<QLabel>(name);
    return label ? label->text() : QString();
}

QStringList PromptDialogTest::storedRules() const {
    // The last three flags are joined without a separator: "011" means not shifted to Friday,
    // shown on the calendar and active.
    return graph.database.column(
        "SELECT TITLE || '|' || BODY || '|' || HOUR || ':' || MINUTE || '|' || RECURRENCE_RULE || "
        "'|' || TARGET_YEAR || '-' || TARGET_MONTH || '-' || TARGET_DAY || '|' || WEEKDAYS || '|' "
        "|| SHIFT_TO_FRIDAY || SHOW_ON_CALENDAR || IS_ACTIVE FROM USER_REMINDERS ORDER BY TITLE");
}

ReminderRecord PromptDialogTest::store(const QHash<QString, QString>& row) {
    QStringList columns;
    QStringList values;
    // A QHash has no fixed order, so names and values are collected in the same pass to keep them
    // paired.
    for (auto it = row.begin(); it != row.end(); ++it) {
        columns.append(it.key());
        values.append("'" + it.value() + "'");
    }
    graph.database.prepareFile({"INSERT INTO USER_REMINDERS (" + columns.join(", ") +
                                ") VALUES (" + values.join(", ") + ")"});
    return reminderFromRow(row);
}
