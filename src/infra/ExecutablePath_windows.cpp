#include "ExecutablePath.h"

#include <windows.h>

#include <vector>

namespace infra
{
juce::File executableFile()
{
    // Paths may be longer than MAX_PATH; grow the buffer until the name fits.
    std::vector<wchar_t> buffer (MAX_PATH);
    for (;;)
    {
        const auto n = ::GetModuleFileNameW (nullptr, buffer.data(), static_cast<DWORD> (buffer.size()));
        if (n == 0)
            return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        if (n < buffer.size())
            return juce::File (juce::String (buffer.data(), n));
        buffer.resize (buffer.size() * 2);
    }
}
} // namespace infra
