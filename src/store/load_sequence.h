#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>

// Numbers the loads of one list: starting a load supersedes every earlier one. The database thread
// asks the check of a load while its statement runs and stops the statement once a newer load has
// started, so a superseded load costs no more than the steps it took before.
class LoadSequence {
public:
    // The number of the load that starts now; every earlier number is superseded from here on.
    quint64 start() { return ++*m_latest; }
    bool isLatest(quint64 load) const { return m_latest->load() == load; }
    // Whether `load` is superseded; safe to call from any thread, also after the list is gone.
    std::function<bool()> supersededCheck(quint64 load) const {
        return [latest = m_latest, load] { return latest->load() != load; };
    }

private:
    std::shared_ptr<std::atomic<quint64>> m_latest = std::make_shared<std::atomic<quint64>>(0);
};
