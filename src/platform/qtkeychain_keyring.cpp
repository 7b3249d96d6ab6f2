/*
 * Runs each keyring operation as one QtKeychain job: makeJob() configures it, run() starts it and
 * turns its error into an Outcome, and the calling coroutine owns it until then. The read, write
 * and delete jobs share the same service and key, so they all address one secret.
 */
#include "platform/qtkeychain_keyring.h"

#include <QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

struct LaterDeleter {
    // The coroutine resumes from the job's own finished() signal, so deleting the job directly
    // could destroy it while it is still emitting.
    void operator()(QObject* object) const { object->deleteLater(); }
};

template <typename JobType> using OwnedJob = std::unique_ptr<JobType, LaterDeleter>;

template <typename JobType> OwnedJob<JobType> makeJob(const QString& service, const QString& key) {
    OwnedJob<JobType> job(new JobType(service));
    // Owned here and released only after it finished: a keychain job deleted while it runs
    // would stall every later job of the process.
    job->setAutoDelete(false);
    // Without a keyring the job fails instead of storing the secret in plain text.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts the job and waits for its one finished() signal.
QCoro::Task<SecretKeyring::Outcome> run(QKeychain::Job* job) {
    // Connected before start(), so that the signal cannot be missed.
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
    switch (job->error()) {
    case QKeychain::NoError:
        co_return SecretKeyring::Outcome::Done;
    case QKeychain::EntryNotFound:
        co_return SecretKeyring::Outcome::NotFound;
    // A denied request and a missing backend look the same to the caller.
    default:
        co_return SecretKeyring::Outcome::Unavailable;
    }
}

} // namespace

QtKeychainKeyring::QtKeychainKeyring(QString service, QString key)
    : m_service(std::move(service))
    , m_key(std::move(key)) {}

QCoro::Task<SecretKeyring::ReadResult> QtKeychainKeyring::read() {
    const auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, m_key);
    ReadResult result;
    result.outcome = co_await run(job.get());
    if (result.outcome == Outcome::Done)
        result.secret = job->textData();
    co_return result;
}

QCoro::Task<SecretKeyring::Outcome> QtKeychainKeyring::write(QString secret) {
    const auto job = makeJob<QKeychain::WritePasswordJob>(m_service, m_key);
    job->setTextData(secret);
    // Awaited here instead of handing on the task, because the job must outlive run(), which holds
    // only a raw pointer.
    co_return co_await run(job.get());
}

QCoro::Task<SecretKeyring::Outcome> QtKeychainKeyring::remove() {
    const auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, m_key);
    co_return co_await run(job.get());
}
