#pragma once
// The one-byte data types of the device requests: one per request kind, 0x00 to 0x05
// projects, 0x30 to 0x33 the current pattern, 0x50 to 0x55 chord sets. Any thread.
#include <cstdint>

namespace datatype
{
constexpr std::uint8_t kGetProjectInfo = 0x00;
constexpr std::uint8_t kDeleteProject = 0x01;
constexpr std::uint8_t kRenameProject = 0x02;
constexpr std::uint8_t kImportProjectData = 0x03;
constexpr std::uint8_t kQueryExportProject = 0x04;
constexpr std::uint8_t kExportProjectData = 0x05;
constexpr std::uint8_t kGetPatternInfo = 0x30;
constexpr std::uint8_t kImportPatternData = 0x31;
constexpr std::uint8_t kQueryExportPattern = 0x32;
constexpr std::uint8_t kExportPatternData = 0x33;
constexpr std::uint8_t kGetChordsetInfo = 0x50;
constexpr std::uint8_t kDeleteChordset = 0x51;
constexpr std::uint8_t kRenameChordset = 0x52;
constexpr std::uint8_t kImportChordsetData = 0x53;
constexpr std::uint8_t kQueryExportChordset = 0x54;
constexpr std::uint8_t kExportChordsetData = 0x55;
/** A development request (one project block as a file); no page asks it, but the main
    window still names its link failures. */
constexpr std::uint8_t kDevelopmentProjectBlock = 0x80;
constexpr std::uint8_t kGetVersionInfo = 0x81;
/** Never a data type: no request. */
constexpr std::uint8_t kNone = 0xFF;
} // namespace datatype
