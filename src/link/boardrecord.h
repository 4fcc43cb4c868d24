#pragma once
// One board of the board list: its link settings, size, address and group, as the 218-byte
// record of the board-list file (".ssf"). Text fields hold code page 949 bytes followed by
// zero bytes up to the field's width; a text that fills its field has no terminating zero.
// The record keeps the bytes of its text fields exactly as read, so a field nobody changes is
// written back byte for byte.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

struct BoardRecord {
  static constexpr int kSize = 218;

  // Link kinds: anything but serial is opened as TCP.
  enum : uint8_t { LinkSerial = 0, LinkLan = 1, LinkCdma = 2 };

  uint8_t Selected = 0;                // 1 when the row's tick box is ticked
  std::array<char, 20> BoardName{};    // shown in cbSign and as the prefix of the board's log lines
  std::array<char, 20> GroupName{};    // the board's group, by text
  uint8_t LinkKind = 0;                // 0 serial, 1 LAN, 2 CDMA
  uint8_t Connected = 0;               // 1 when the last connection test reached the board
  std::array<char, 30> ComOrIp{};      // serial port name, or IP address / host name
  std::array<char, 10> BaudOrPort{};   // baud rate or TCP port, in decimal
  uint8_t UseDdns = 0;                 // 1: ComOrIp is a host name to resolve
  std::array<char, 2> ModuleWidthText{};   // two digits
  std::array<char, 2> ModuleHeightText{};  // two digits
  std::array<char, 50> Description{};
  std::array<char, 30> ScheduleName{};       // last schedule uploaded to this board
  std::array<char, 30> GroupScheduleName{};  // last schedule uploaded to this board's group
  std::array<char, 20> BoardAddr{};          // the address is its last two characters

  // --- bytes ---
  QByteArray serialize() const;
  // Reads the first kSize bytes; nullopt when fewer are given.
  static std::optional<BoardRecord> parse(QByteArrayView bytes);

  // --- texts (code page 949 up to the first zero byte or the field's end) ---
  QString name() const { return text(BoardName); }
  QString group() const { return text(GroupName); }
  QString portOrHost() const { return text(ComOrIp); }
  QString baudOrPortText() const { return text(BaudOrPort); }
  QString widthText() const { return text(ModuleWidthText); }
  QString heightText() const { return text(ModuleHeightText); }
  QString description() const { return text(Description); }
  QString scheduleName() const { return text(ScheduleName); }
  QString groupScheduleName() const { return text(GroupScheduleName); }
  QString addressText() const { return text(BoardAddr); }

  bool isTcp() const { return LinkKind != LinkSerial; }
  bool useDdns() const { return UseDdns != 0; }
  // The TCP port: BaudOrPort as a decimal number; nullopt when it is not one.
  std::optional<int32_t> tcpPort() const;
  // Width and height in modules; nullopt when the text is not a decimal number.
  std::optional<int> width() const;
  std::optional<int> height() const;
  // The frame address: the last two characters of BoardAddr after trailing blanks are cut,
  // read as a decimal number; nullopt when they are not one (as the board commands read it).
  std::optional<uint8_t> frameAddress() const;
  // The prefix of the board's log lines: the name without trailing blanks, then " : ".
  QString logPrefix() const;

  // Stores a text: code page 949, cut on a character boundary to the field's width and
  // zero-filled. A text the field already shows (also with its trailing blanks cut) leaves
  // the field's bytes as they are. False, with the reason, when the text has no code page
  // 949 form; the field is then unchanged.
  template <size_t N>
  static bool setText(std::array<char, N>& field, const QString& text, QString* error = nullptr) {
    return storeText(field.data(), static_cast<int>(N), text, error);
  }
  template <size_t N>
  static QString text(const std::array<char, N>& field) {
    return textOf(field.data(), static_cast<int>(N));
  }

 private:
  static QString textOf(const char* data, int width);
  static bool storeText(char* data, int width, const QString& text, QString* error);
};

// The byte layout, field by field.
namespace boardrecord_layout {
constexpr int kFieldWidths[] = {1, 20, 20, 1, 1, 30, 10, 1, 2, 2, 50, 30, 30, 20};
constexpr int Total() {
  int sum = 0;
  for (int w : kFieldWidths) sum += w;
  return sum;
}
}  // namespace boardrecord_layout
static_assert(boardrecord_layout::Total() == BoardRecord::kSize, "a board record is 218 bytes");

// The board table: 100 records; the board list uses records 0 to BoardCount - 1.
inline constexpr int kBoardTableSize = 100;
using BoardTableArray = std::array<BoardRecord, kBoardTableSize>;

// A whole text of decimal digits (at most nine) as a number; nullopt for anything else, also
// for an empty text.
std::optional<int32_t> DecimalNumber(const QString& text);
