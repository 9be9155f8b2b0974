#pragma once
// A unit of work handed from one thread to another. Tasks are created with new
// and owned by the box they are posted to.
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

#include "ExistenceConfirmable.h"

namespace infra
{
/** Gives each object of the tag's family a process-wide serial number starting at 1. */
template <std::uint32_t Tag>
class SerialNumbered
{
public:
    SerialNumbered() noexcept : serialNumber (++counter()) {}
    std::uint32_t getSerialNumber() const noexcept { return serialNumber; }

protected:
    const std::uint32_t serialNumber;

private:
    static std::atomic<std::uint32_t>& counter() noexcept
    {
        static std::atomic<std::uint32_t> c { 0 };
        return c;
    }
};

constexpr std::uint32_t kTaskTag = ('t' << 24) | ('a' << 16) | ('s' << 8) | 'k';

class IAsyncTask : public SerialNumbered<kTaskTag>,
                   public juce::MessageListener,
                   public virtual ExistenceConfirmable
{
public:
    ~IAsyncTask() override = default;
    virtual void run() = 0;

private:
    // Delivery on the message thread (MessageThreadTaskBox).
    void handleMessage (const juce::Message&) override;
};
} // namespace infra
