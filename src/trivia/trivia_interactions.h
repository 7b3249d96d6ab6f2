#pragma once

#include <QCoroTask>
#include <QString>

// A message with one button, shown over the screen.
struct TriviaNotice {
    QString title;
    QString text;
    QString buttonLabel;
};

// What the trivia screen's logic asks of the screen around it. The widget implements it with a
// dialog; tests answer with scripted replies.
class TriviaInteractions {
public:
    virtual ~TriviaInteractions() = default;

    // Completes when the notice is closed: true when its button was pressed, false when it was
    // dismissed another way.
    virtual QCoro::Task<bool> showNotice(TriviaNotice notice) = 0;
};
