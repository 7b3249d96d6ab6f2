#pragma once

#include <QCoroFuture>
#include <QDialog>
#include <QFuture>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>

namespace dialogresult {

// What a dialog shown without blocking closed with: `read(result)` when it finishes, none when it
// is destroyed first (with the screen that showed it). The dialog deletes itself on close.
template <typename T>
QFuture<std::optional<T>> whenFinished(QDialog* dialog,
                                       std::function<std::optional<T>(int)> read) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto promise = std::make_shared<QPromise<std::optional<T>>>();
    promise->start();
    auto settle = [promise](std::optional<T> value) {
        if (promise->future().isFinished())
            return;
        promise->addResult(std::move(value));
        promise->finish();
    };
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [settle, read](int result) { settle(read(result)); });
    QObject::connect(dialog, &QObject::destroyed, [settle] { settle(std::nullopt); });
    return promise->future();
}

} // namespace dialogresult
