/*
 * Keeps the session token as one line in a file that only its owner may read or write. Writing
 * fills a temporary file in the same folder, syncs and closes it, then renames it over the target,
 * so a reader finds the old token or the new one, not a part of one. A failure after the temporary
 * file was created removes it and throws. The coroutines contain no co_await: the file work blocks
 * the thread that runs them.
 */
#include "platform/file_session_token_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The token is short; anything longer is not a file this store wrote.
constexpr qint64 kMaxFileBytes = 8192;

[[noreturn]] void fail(const QString& what, int error) {
    throw SessionTokenError(what.toStdString() + ": " + std::strerror(error));
}

// ::write may take fewer bytes than offered: if 25 of 40 are taken, the next call offers the
// remaining 15. A call interrupted by a signal (EINTR) is repeated.
void writeAll(int fd, const QByteArray& bytes, const QString& path) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("Cannot write the session file ") + path, errno);
        }
        done += written;
    }
}

} // namespace

FileSessionTokenStore::FileSessionTokenStore(QString filePath)
    : m_filePath(std::move(filePath)) {}

QString FileSessionTokenStore::besidePreferences() {
    // Created only to learn where the native preferences file lies; no setting is read or written.
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             QStringLiteral("Jotvale"), QStringLiteral("Jotvale"));
    return QFileInfo(settings.fileName()).absoluteDir().filePath(QStringLiteral("session_token"));
}

std::optional<QString> FileSessionTokenStore::read() const {
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than the limit is requested, so a result of 8193 bytes reveals an oversized
    // file without reading all of it.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return std::nullopt;
    // Trimming removes the line break that write() appends; a file of blanks counts as no token.
    const QString token = QString::fromUtf8(bytes).trimmed();
    if (token.isEmpty())
        return std::nullopt;
    return token;
}

void FileSessionTokenStore::write(const QString& token) const {
    const QFileInfo target(m_filePath);
    if (!QDir().mkpath(target.absolutePath()))
        throw SessionTokenError("Cannot create the folder " + target.absolutePath().toStdString());

    // A fresh name in the same folder, created with mode 0600 from the start: O_EXCL refuses a
    // name that exists (or a link planted there), and fchmod fixes the mode whatever the umask.
    const QByteArray finalPath = QFile::encodeName(target.absoluteFilePath());
    QByteArray tempPath;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        tempPath = finalPath + ".tmp-" + QByteArray::number(::getpid()) + "-" +
                   QByteArray::number(attempt);
        fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    S_IRUSR | S_IWUSR);
        // Only a name already taken leads to another try. Attempts run from 0 to 100, so at most
        // 101 names are tried.
        if (fd < 0 && (errno != EEXIST || attempt >= 100))
            fail(QStringLiteral("Cannot create the session file ") + m_filePath, errno);
    }
    try {
        if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
            fail(QStringLiteral("Cannot protect the session file ") + m_filePath, errno);
        writeAll(fd, token.toUtf8() + '\n', m_filePath);
        if (::fsync(fd) != 0)
            fail(QStringLiteral("Cannot write the session file ") + m_filePath, errno);
        if (::close(fd) != 0) {
            // The descriptor counts as released even when close() fails; -1 keeps the handler
            // below from closing a number that another thread may have received since.
            fd = -1;
            fail(QStringLiteral("Cannot write the session file ") + m_filePath, errno);
        }
        fd = -1;
        // Comes after fsync and close, so the final name never points to a file whose content was
        // not yet flushed.
        if (::rename(tempPath.constData(), finalPath.constData()) != 0)
            fail(QStringLiteral("Cannot replace the session file ") + m_filePath, errno);
    } catch (...) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(tempPath.constData());
        throw;
    }
}

void FileSessionTokenStore::remove() const {
    QFile::remove(m_filePath);
}

QCoro::Task<std::optional<QString>> FileSessionTokenStore::load() {
    co_return read();
}

QCoro::Task<> FileSessionTokenStore::save(QString token) {
    // An exception from write() is kept in the task and rethrown where the caller awaits it.
    write(token);
    co_return;
}

QCoro::Task<> FileSessionTokenStore::forget() {
    remove();
    co_return;
}
