#pragma once

#include "platform/clipboard.h"

// The application's clipboard (QGuiApplication::clipboard), plain text only.
class SystemClipboard : public Clipboard {
public:
    std::optional<QString> plainText() const override;
    void setPlainText(const QString& text) override;
};
