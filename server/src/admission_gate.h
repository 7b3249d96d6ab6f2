#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

namespace jotvale::server {

// A fixed number of places for some costly work, and a short line in front of them. Whoever
// finds the line full is turned away at once instead of waiting: a burst of requests then costs
// a few waiting threads, never all of them.
class AdmissionGate {
public:
    AdmissionGate(std::size_t places, std::size_t lineLength);
    AdmissionGate(const AdmissionGate&) = delete;
    AdmissionGate& operator=(const AdmissionGate&) = delete;

    // A place held until destroyed.
    class Pass {
    public:
        explicit Pass(AdmissionGate& gate)
            : gate_(&gate) {}
        Pass(Pass&& other) noexcept
            : gate_(other.gate_) {
            other.gate_ = nullptr;
        }
        Pass& operator=(Pass&&) = delete;
        Pass(const Pass&) = delete;
        ~Pass() {
            if (gate_)
                gate_->leave();
        }

    private:
        AdmissionGate* gate_;
    };

    // Waits in line for a place; empty at once when every place is taken and the line is full.
    std::optional<Pass> enter();
    // How many callers are waiting in line now.
    std::size_t waiting();

private:
    void leave();

    const std::size_t places_;
    const std::size_t lineLength_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t working_ = 0;
    std::size_t waiting_ = 0;
};

} // namespace jotvale::server
