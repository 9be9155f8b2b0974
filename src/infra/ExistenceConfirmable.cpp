/*
 * Stamps every object, copies included, with the live signature and clears it on destruction, so
 * later checks fail.
 */
#include "ExistenceConfirmable.h"

#include "Log.h"

namespace infra
{
ExistenceConfirmable::ExistenceConfirmable() noexcept : signature (kLiveSignature) {}

ExistenceConfirmable::ExistenceConfirmable (const ExistenceConfirmable&) noexcept : signature (kLiveSignature) {}

ExistenceConfirmable::~ExistenceConfirmable()
{
    // A missing signature here is only logged; destruction goes on.
    if (signature != kLiveSignature)
        debugText ("infra::ExistenceConfirmable::~ExistenceConfirmable");
    signature = 0;
}

bool ExistenceConfirmable::isAlive() const noexcept
{
    return signature == kLiveSignature;
}
} // namespace infra
