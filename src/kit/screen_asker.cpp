/*
 * Builds the two-button confirmation and leaves defaultAnswer empty, so a caller that wants Enter
 * to press a button sets it on the result.
 */
#include "kit/screen_asker.h"

ChoiceQuestion ChoiceQuestion::confirmation(QString title, QString text, QString confirmLabel,
                                            ChoiceButton::Role confirmRole) {
    ChoiceQuestion question;
    question.title = std::move(title);
    question.text = std::move(text);
    question.buttons = {{QStringLiteral("Cancel"), 0, ChoiceButton::Role::Plain},
                        {std::move(confirmLabel), 1, confirmRole}};
    return question;
}
