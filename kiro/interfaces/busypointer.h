#pragma once

namespace kiro {

// The hourglass pointer of the main window. Logic code shows it through this seam and
// always with BusyGuard, so every exit path, exceptions included, restores the arrow.
class BusyPointer {
public:
    virtual ~BusyPointer() = default;
    // Calls nest: the arrow returns after as many end() calls as begin() calls.
    virtual void begin() = 0;
    virtual void end() = 0;
};

// Shows the hourglass for the lifetime of the guard.
class BusyGuard {
public:
    explicit BusyGuard(BusyPointer &pointer) : m_pointer(pointer) { m_pointer.begin(); }
    ~BusyGuard() { m_pointer.end(); }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    BusyPointer &m_pointer;
};

} // namespace kiro
