#pragma once

#include "content/rich_document.h"

#include <QString>

// What the editor's logic asks of the screen around it, beside the shared asking interface
// (`ScreenAsker`, for dialogs and brief messages). The widget screen implements it on its text
// field and navigator; tests record the calls.
class EditorInteractions {
public:
    virtual ~EditorInteractions() = default;

    // Puts `title` in place of the selection as it is now (or at the cursor), links it to
    // `address` and leaves the cursor after it.
    virtual void insertLink(const QString& title, const QString& address) = 0;
    // Shows another entry's content read-only over the editor.
    virtual void showLinkedEntry(const RichDocument& document) = 0;
    // Closes the editor after a save; its opener receives true.
    virtual void closeSaved() = 0;
};
