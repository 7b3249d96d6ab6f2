#pragma once

#include "support/scripted_asker.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"
#include "ui/reminders/prompt_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

// The reminder editor opened over a window, on a real database, Wednesday 4 December 2024 at
// 10:00 in Berlin. Controls are found by their accessible names and driven by clicks.
class PromptDialogTest : public testing::Test {
protected:
    PromptDialogTest();
    ~PromptDialogTest() override;

    // Opens the dialog (new when `existing` is empty) and finds it.
    void open(std::optional<ReminderRecord> existing = std::nullopt,
              QDate initialDay = QDate(2024, 12, 5));
    // Waits for the save that follows the dialog and gives its answer.
    bool finish();

    // The widget of type T inside the dialog (or the picker open over it) named `name` and
    // visible there; fails the test when none.
    template <typename T = QWidget> T* find(const QString& name) const {
        QWidget* top = dialog->openPicker() ? static_cast<QWidget*>(dialog->openPicker())
                                            : static_cast<QWidget*>(dialog.data());
        for (T* widget : top->findChildren<T*>())
            if (widget->accessibleName() == name && widget->isVisibleTo(top))
                return widget;
        ADD_FAILURE() << "no visible widget named " << name.toStdString();
        return nullptr;
    }
    bool shows(const QString& name) const;
    void click(const QString& name);
    void type(const QString& name, const QString& text);
    // Picks the entry `text` of the selector `name`, as a user does from its list.
    void choose(const QString& name, const QString& text);
    bool selected(const QString& name) { return find<QAbstractButton>(name)->isChecked(); }
    QString labelText(const QString& name);

    // One stored row: rule, date, weekdays, flags and state, "|" between them.
    QStringList storedRules() const;
    // Stores a reminder row (columns by name) and gives it as the reminders screen reads it.
    ReminderRecord store(const QHash<QString, QString>& row);

    TempSettingsScope settingsScope;
    testsupport::ServiceGraph graph;
    ScriptedAsker asker;
    QWidget window;
    QPointer<PromptDialog> dialog;
    std::optional<QCoro::Task<bool>> saving;
};
