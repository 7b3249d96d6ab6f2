#pragma once

#include "kit/screen_asker.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

// A question with a row of buttons; closes with the number of the pressed button.
class ChoiceDialog : public QDialog {
    Q_OBJECT
public:
    ChoiceDialog(const ChoiceQuestion& question, QWidget* parent = nullptr);

    std::optional<int> answer() const { return m_answer; }

private:
    std::optional<int> m_answer;
};

// Shows the dialog over `parent` without blocking and completes with the answer; none when it was
// closed without a button, or when `parent` went away first.
QCoro::Task<std::optional<int>> askWithChoiceDialog(QWidget* parent, ChoiceQuestion question);
