/*
 * Counts callers at work and in line under one mutex, turning away those beyond both limits.
 */
#include "admission_gate.h"

namespace jotvale::server {

AdmissionGate::AdmissionGate(std::size_t places, std::size_t lineLength)
    : places_(places == 0 ? 1 : places)
    , lineLength_(lineLength) {}

std::optional<AdmissionGate::Pass> AdmissionGate::enter() {
    std::unique_lock lock(mutex_);
    if (working_ >= places_) {
        if (waiting_ >= lineLength_)
            return std::nullopt;
        ++waiting_;
        // A newcomer can take the freed place first, so the count is checked again on waking.
        freed_.wait(lock, [this] { return working_ < places_; });
        --waiting_;
    }
    ++working_;
    return std::optional<Pass>(std::in_place, *this);
}

std::size_t AdmissionGate::waiting() {
    std::lock_guard lock(mutex_);
    return waiting_;
}

void AdmissionGate::leave() {
    {
        std::lock_guard lock(mutex_);
        --working_;
    }
    // One place came free, so waking one waiter is enough.
    freed_.notify_one();
}

} // namespace jotvale::server
