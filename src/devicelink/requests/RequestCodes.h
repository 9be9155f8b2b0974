#pragma once
// The one-byte data types of the device requests and the result codes handed to
// HidSequenceManagerListener callbacks.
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
constexpr std::uint8_t kGetVersionInfo = 0x81;
/** Never a data type: no request. */
constexpr std::uint8_t kNone = 0xFF;
} // namespace datatype

namespace resultcode
{
constexpr int kSuccess = 174;
constexpr int kWrongSize = 175;
constexpr int kFailure = 176;
constexpr int kRefused = 177;
constexpr int kNoRoom = 2001;
constexpr int kPatternCheckFailed = 2002;
constexpr int kMidiFileNotWritten = 2003;
constexpr int kVersionTimeout = 2004;
constexpr int kBusy = 2005;
constexpr int kDevicePatternOld = 2006;
constexpr int kApplicationPatternOld = 2007;
/** The imported item cannot be written into the data directory (or the temporary folder);
    ItemDataManager::problemWritingImport says which folder and why. */
constexpr int kDataNotWritable = 2008;
} // namespace resultcode

/** Priorities of reservations: a waiting request gives way only to a higher one. */
namespace requestpriority
{
constexpr int kInfo = 0;
constexpr int kEdit = 1;   ///< delete, rename, query and pattern requests
constexpr int kBlocks = 2; ///< project and chord-set import and export
} // namespace requestpriority
