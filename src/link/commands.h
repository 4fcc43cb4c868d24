#pragma once
// The board command vocabulary: one name per command code, the frame kind each travels in,
// and the codes a board may answer with. One table drives the names and the look-ups.
#include <array>
#include <cstdint>
#include <string_view>

// How a command travels (the frame writer that builds it).
enum class FrameKind : uint8_t { Short, Data, Segment, FileBlock, Message, Measurement, ColorForm };

inline constexpr uint8_t CmdPower = 0x41;             // "A" short: 1 on, 0 off
inline constexpr uint8_t CmdTestPattern = 0x42;       // "B" short: 0 clear, 1 red, 2 green, 3 yellow
inline constexpr uint8_t CmdDisplayType = 0x43;       // "C" short: display type code
inline constexpr uint8_t CmdBrightness = 0x44;        // "D" data: 15 bytes
inline constexpr uint8_t CmdDisplayRun = 0x45;        // "E" short: 2 stop, 1 start
inline constexpr uint8_t CmdPowerSchedule = 0x46;     // "F" data: 5 bytes
inline constexpr uint8_t CmdSetClock = 0x47;          // "G" data: 7 BCD bytes; stuffed with the DLE option
inline constexpr uint8_t CmdDDayDate = 0x49;          // "I" data: 3 bytes
inline constexpr uint8_t CmdBoardSize = 0x4A;         // "J" data: height, width, division
inline constexpr uint8_t CmdReset = 0x4B;             // "K" short: 0; written without waiting
inline constexpr uint8_t CmdCommCheckTime = 0x4C;     // "L" short
inline constexpr uint8_t CmdBell = 0x4E;              // "N" data: 2 bytes
inline constexpr uint8_t CmdRamControl = 0x4F;        // "O" short: 1 RAM to ROM, 2 clear; data: alert
inline constexpr uint8_t CmdScheduleBlock = 0x51;     // "Q" segment
inline constexpr uint8_t CmdFrameFileBlock = 0x52;    // "R" file block
inline constexpr uint8_t CmdNormalMessage = 0x53;     // "S" message; stuffed with the DLE option
inline constexpr uint8_t CmdEmergencyMessage = 0x54;  // "T" message; stuffed with the DLE option
inline constexpr uint8_t CmdMeasurementText = 0x55;   // "U" data or measurement
inline constexpr uint8_t CmdDisplayForm = 0x56;       // "V" data or colour form
inline constexpr uint8_t CmdAnimationBlock = 0x57;    // "W" file block or data
inline constexpr uint8_t CmdBlockFileBlock = 0x58;    // "X" file block
inline constexpr uint8_t CmdDisplayListBlock = 0x59;  // "Y" segment
inline constexpr uint8_t CmdStatusQuery = 0x60;       // "`" short: 0
inline constexpr uint8_t CmdReadClock = 0x66;         // "f" short: 0; stuffed with the DLE option
inline constexpr uint8_t CmdReadVersion = 0x67;       // "g" short: 0
inline constexpr uint8_t CmdReadLightSensor = 0x69;   // "i" short: 0
inline constexpr uint8_t CmdConnectTest = 0x6A;       // "j" data: "0123456789"
inline constexpr uint8_t CmdReadFirmwareInfo = 0x6F;  // "o" short: 0
inline constexpr uint8_t CmdReadTemperature = 0x83;   // short: 1
inline constexpr uint8_t CmdTempCorrection = 0x84;    // data
inline constexpr uint8_t CmdTempAutoPower = 0x85;     // data
inline constexpr uint8_t CmdFontBlock = 0x86;         // file block
inline constexpr uint8_t CmdSetAddress = 0x88;        // short: the new address
inline constexpr uint8_t CmdCrcMode = 0x8E;           // data: 2 bytes
inline constexpr uint8_t CmdReadIOState = 0x8F;       // data: 1 byte
inline constexpr uint8_t CmdFirmwareBlock = 0x9F;     // data: count, number, block

// Reply codes that no command of the program sends.
inline constexpr uint8_t ReplyStatus2 = 0x61;      // second code of the status reply
inline constexpr uint8_t ReplyParamBlock = 0x65;   // the board's parameter block

// The acknowledgement byte a board puts first in the data of its reply to an acknowledged command.
inline constexpr uint8_t kAckByte = 0x06;
inline constexpr uint8_t kNakByte = 0x15;  // the board refused the command

// Commands the board answers with an acknowledgement byte rather than with data.
constexpr bool IsAcknowledgedCommand(uint8_t code) {
  switch (code) {
    case CmdPower:
    case CmdSetClock:
    case CmdBell:
    case CmdTestPattern:
    case CmdDisplayType:
    case CmdBrightness:
    case CmdDisplayRun:
    case CmdPowerSchedule:
    case CmdBoardSize:
    case CmdReset:
    case CmdConnectTest:
    case CmdSetAddress:
      return true;
    default:
      return false;
  }
}

// Frames to this address reach every board of a divided display; no reply is awaited.
inline constexpr uint8_t kBroadcastAddress = 0xF0;

struct CommandInfo {
  uint8_t code;
  std::string_view name;
  FrameKind kind;  // the usual frame; some commands also travel in a second kind
};

inline constexpr std::array<CommandInfo, 36> kCommandTable{{
    {CmdPower, "CmdPower", FrameKind::Short},
    {CmdTestPattern, "CmdTestPattern", FrameKind::Short},
    {CmdDisplayType, "CmdDisplayType", FrameKind::Short},
    {CmdBrightness, "CmdBrightness", FrameKind::Data},
    {CmdDisplayRun, "CmdDisplayRun", FrameKind::Short},
    {CmdPowerSchedule, "CmdPowerSchedule", FrameKind::Data},
    {CmdSetClock, "CmdSetClock", FrameKind::Data},
    {CmdDDayDate, "CmdDDayDate", FrameKind::Data},
    {CmdBoardSize, "CmdBoardSize", FrameKind::Data},
    {CmdReset, "CmdReset", FrameKind::Short},
    {CmdCommCheckTime, "CmdCommCheckTime", FrameKind::Short},
    {CmdBell, "CmdBell", FrameKind::Data},
    {CmdRamControl, "CmdRamControl", FrameKind::Short},
    {CmdScheduleBlock, "CmdScheduleBlock", FrameKind::Segment},
    {CmdFrameFileBlock, "CmdFrameFileBlock", FrameKind::FileBlock},
    {CmdNormalMessage, "CmdNormalMessage", FrameKind::Message},
    {CmdEmergencyMessage, "CmdEmergencyMessage", FrameKind::Message},
    {CmdMeasurementText, "CmdMeasurementText", FrameKind::Data},
    {CmdDisplayForm, "CmdDisplayForm", FrameKind::Data},
    {CmdAnimationBlock, "CmdAnimationBlock", FrameKind::FileBlock},
    {CmdBlockFileBlock, "CmdBlockFileBlock", FrameKind::FileBlock},
    {CmdDisplayListBlock, "CmdDisplayListBlock", FrameKind::Segment},
    {CmdStatusQuery, "CmdStatusQuery", FrameKind::Short},
    {CmdReadClock, "CmdReadClock", FrameKind::Short},
    {CmdReadVersion, "CmdReadVersion", FrameKind::Short},
    {CmdReadLightSensor, "CmdReadLightSensor", FrameKind::Short},
    {CmdConnectTest, "CmdConnectTest", FrameKind::Data},
    {CmdReadFirmwareInfo, "CmdReadFirmwareInfo", FrameKind::Short},
    {CmdReadTemperature, "CmdReadTemperature", FrameKind::Short},
    {CmdTempCorrection, "CmdTempCorrection", FrameKind::Data},
    {CmdTempAutoPower, "CmdTempAutoPower", FrameKind::Data},
    {CmdFontBlock, "CmdFontBlock", FrameKind::FileBlock},
    {CmdSetAddress, "CmdSetAddress", FrameKind::Short},
    {CmdCrcMode, "CmdCrcMode", FrameKind::Data},
    {CmdReadIOState, "CmdReadIOState", FrameKind::Data},
    {CmdFirmwareBlock, "CmdFirmwareBlock", FrameKind::Data},
}};

// The 44 codes a board's reply may carry: every command's own code, the second status code,
// the parameter block, and six codes no command of ours uses.
inline constexpr std::array<uint8_t, 44> kAcceptedReplyCodes{
    0x31, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4E, 0x4F,
    0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x60, 0x61, 0x62, 0x63, 0x65,
    0x66, 0x67, 0x69, 0x6A, 0x6F, 0x81, 0x83, 0x84, 0x85, 0x86, 0x88, 0x8E, 0x8F, 0x9F};

namespace detail {
constexpr std::array<bool, 256> MakeAcceptedTable() {
  std::array<bool, 256> t{};
  for (uint8_t c : kAcceptedReplyCodes) t[c] = true;
  return t;
}
inline constexpr std::array<bool, 256> kAcceptedReplyTable = MakeAcceptedTable();
}  // namespace detail

constexpr bool IsAcceptedReplyCode(uint8_t code) { return detail::kAcceptedReplyTable[code]; }

// Name of a command code ("CmdPower"), or an empty view for a code outside the vocabulary.
constexpr std::string_view CommandName(uint8_t code) {
  for (const CommandInfo& c : kCommandTable)
    if (c.code == code) return c.name;
  return {};
}

// Commands whose frames travel DLE-stuffed (with the stuffed-body mark) when the DLE option is on.
constexpr bool IsStuffedCommand(uint8_t code) {
  return code == CmdSetClock || code == CmdNormalMessage || code == CmdEmergencyMessage || code == CmdPower ||
         code == CmdReadClock;
}
