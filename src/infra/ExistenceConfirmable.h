#pragma once
// A liveness signature: lets code check that a pointer it still holds refers to a
// fully built object that has not been destroyed yet.
#include <cstdint>

namespace infra
{
class ExistenceConfirmable
{
public:
    static constexpr std::uint32_t kLiveSignature = 0x51564C56u; // "QVLV"

    ExistenceConfirmable() noexcept;
    ExistenceConfirmable (const ExistenceConfirmable&) noexcept;
    ExistenceConfirmable& operator= (const ExistenceConfirmable&) noexcept { return *this; }
    virtual ~ExistenceConfirmable();

    bool isAlive() const noexcept;

private:
    volatile std::uint32_t signature;
};

/** True when p is non-null, a multiple of four and its object carries the live signature.
    A virtual base is found through the object's own conversion. */
template <typename T>
bool existenceConfirmed (const T* p) noexcept
{
    if (p == nullptr)
        return false;
    if ((reinterpret_cast<std::uintptr_t> (p) & 3u) != 0)
        return false;
    const ExistenceConfirmable* base = p;
    return base->isAlive();
}

inline bool existenceConfirmed (std::nullptr_t) noexcept { return false; }
} // namespace infra

#define QVT_EXISTS(p) (::infra::existenceConfirmed (p))
