#pragma once

#include <memory>
#include <stdexcept>
#include <string>

// Holds an object that is assigned exactly once for the life of its owner. A second assignment is
// a programming error and throws; reading before the assignment throws too.
template <typename T> class AssignOnce {
public:
    explicit AssignOnce(const char* name)
        : m_name(name) {}

    T& assign(std::unique_ptr<T> value) {
        if (m_value)
            throw std::logic_error(std::string(m_name) + " has already been assigned.");
        if (!value)
            throw std::logic_error(std::string(m_name) + " cannot be assigned an empty value.");
        m_value = std::move(value);
        return *m_value;
    }

    bool isAssigned() const { return m_value != nullptr; }

    T& operator*() const { return get(); }
    T* operator->() const { return &get(); }
    T& get() const {
        if (!m_value)
            throw std::logic_error(std::string(m_name) + " has not been assigned yet.");
        return *m_value;
    }

private:
    const char* m_name;
    std::unique_ptr<T> m_value;
};
