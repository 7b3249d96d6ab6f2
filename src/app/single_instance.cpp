#include "app/single_instance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace {

// How long a later start waits for the running one to answer.
constexpr int kActivateTimeoutMs = 5000;

// The desktop's startup notification and activation tokens travel from the later start to the
// running one, which needs them to be allowed to raise its window.
const QList<std::pair<QString, QByteArray>> kTokenVariables = {
    {QStringLiteral("activation-token"), QByteArrayLiteral("XDG_ACTIVATION_TOKEN")},
    {QStringLiteral("desktop-startup-id"), QByteArrayLiteral("DESKTOP_STARTUP_ID")},
};

} // namespace

SingleInstance::SingleInstance(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus)) {}

SingleInstance::~SingleInstance() {
    if (m_ownsName) {
        m_bus.unregisterObject(kObjectPath);
        m_bus.unregisterService(kServiceName);
    }
}

SingleInstance::Claim SingleInstance::claim() {
    if (!m_bus.isConnected() || !m_bus.interface())
        return Claim::NoBus;
    // The object is there before the name, so a request that arrives at once finds it.
    if (!m_bus.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots))
        return Claim::NoBus;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        m_bus.interface()->registerService(kServiceName, QDBusConnectionInterface::DontQueueService,
                                           QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_ownsName = true;
        return Claim::First;
    }
    m_bus.unregisterObject(kObjectPath);
    if (!reply.isValid())
        return Claim::NoBus;
    return askOwnerToActivate() ? Claim::AlreadyRunning : Claim::OtherNotAnswering;
}

bool SingleInstance::askOwnerToActivate() {
    QVariantMap platformData;
    for (const auto& [key, variable] : kTokenVariables) {
        if (const QByteArray value = qgetenv(variable.constData()); !value.isEmpty())
            platformData.insert(key, QString::fromUtf8(value));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kServiceName, kObjectPath, kInterface,
                                                       QStringLiteral("Activate"));
    call << platformData;
    const QDBusMessage answer = m_bus.call(call, QDBus::BlockWithGui, kActivateTimeoutMs);
    return answer.type() == QDBusMessage::ReplyMessage;
}

void SingleInstance::Activate(const QVariantMap& platformData) {
    for (const auto& [key, variable] : kTokenVariables) {
        const QString value = platformData.value(key).toString();
        if (!value.isEmpty())
            qputenv(variable.constData(), value.toUtf8());
    }
    emit activationRequested();
}
