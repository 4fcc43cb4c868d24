#pragma once
// The server path file (".spf"): for every board and every server-text slot of a board, the
// data file watched for the slot (none named: the server data file itself), the slot's display
// effect, speed and display time, and the stamp of the data last sent for it. The main window
// keeps one image of the file in memory.
//
// File layout, little-endian, exactly 336,008 bytes: int32 board count at the save (never read
// back), int32 slots per board, then 1000 records of 336 bytes, record 0 first. Slot s of board
// b (both from 0) is record b * slots per board + s.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

struct ServerPathRecord {
  static constexpr int kSize = 336;
  static constexpr int kPathSize = 300;
  static constexpr int kStampSize = 14;

  std::array<uint8_t, 6> SlotKey{};          // "bb-ss", then NUL bytes
  std::array<uint8_t, kPathSize> DataPath{};  // code page 949, NUL-padded; 300 bytes leave no NUL
  std::array<uint8_t, 2> Reserved1{};        // written back as read
  int32_t EffectIndex = 0;                    // into ServerEffectNames; -1 for a name not among them
  int32_t SlotSpeed = 0;
  int32_t DisplayTime = 0;                    // seconds
  std::array<uint8_t, kStampSize> LastFileStamp{};  // "yyyymmddhhnnss", no terminator; all NUL = none
  std::array<uint8_t, 2> Reserved2{};

  void serializeInto(uint8_t* out) const;
  // Reads kSize bytes.
  static ServerPathRecord parse(const uint8_t* in);

  QString slotKeyText() const;
  QString dataPathText() const;
  QString stampText() const;
  // Stores the path's code page 949 bytes, NUL-padded. False (nothing changed) when the path has
  // a character that code page 949 lacks or needs more than 300 bytes.
  bool setDataPath(const QString& path);
  void setSlotKey(const QString& key);
  // True when no stamp is kept: a first byte NUL, or a single blank followed by NUL.
  bool stampIsEmpty() const;
  void setStamp(const QByteArray& stamp);
};

struct ServerPathFile {
  static constexpr int kRecordCount = 1000;
  static constexpr int kSize = 8 + kRecordCount * ServerPathRecord::kSize;  // 336,008
  static constexpr int kMaxSlotsPerBoard = 20;

  int32_t BoardTotal = 0;
  int32_t SlotsPerBoard = 0;
  std::vector<ServerPathRecord> Records = std::vector<ServerPathRecord>(kRecordCount);

  QByteArray serialize() const;
  // Lays the bytes over the front of this image: at most kSize bytes are taken; a shorter run
  // leaves the rest of the image as it was.
  void overlay(const QByteArray& bytes);
  // Every byte zero.
  void clear();
};

// The key of a slot: board and slot counted from 1, each "%02d" cut to two characters
// ("01-02"; board 100 gives "10").
QString ServerSlotKey(int board1, int slot1);

// Whether a path fits the record's path field (code page 949, at most 300 bytes).
bool ServerPathFits(const QString& path);

// The 14 effect names of the path grid: the direction names 25 to 38 (DirType26 .. DirType39).
QStringList ServerEffectNamesOf(const std::vector<QString>& directionNames);

// Position of name among names (exact, case-sensitive, first match), -1 when none matches.
int EffectIndexOf(const QStringList& names, const QString& name);

// The speeds and display times the grid's in-place list offers.
extern const std::array<int, 11> ServerSpeedChoices;
extern const std::array<int, 15> ServerTimeChoices;

// The new slot's defaults: effect 5 (clear, no effect), speed 20, display time 10 s.
inline constexpr int kDefaultServerEffect = 5;
inline constexpr int kDefaultServerSpeed = 20;
inline constexpr int kDefaultServerTime = 10;
