#pragma once

#include <QString>
#include <optional>

// The system clipboard, as plain text only.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // The clipboard's plain text, or nothing when it holds no text (a picture, files, nothing).
    virtual std::optional<QString> plainText() const = 0;
    // Replaces whatever the clipboard holds; returns once the clipboard has the text.
    virtual void setPlainText(const QString& text) = 0;
};
