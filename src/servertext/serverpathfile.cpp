// The server path file's records and image, byte for byte.
#include "servertext/serverpathfile.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

#include "platform/ansitext.h"

const std::array<int, 11> ServerSpeedChoices = {0, 5, 10, 20, 30, 50, 75, 100, 150, 200, 250};
const std::array<int, 15> ServerTimeChoices = {0, 1, 2, 4, 8, 10, 15, 20, 30, 40, 50, 60, 100, 120, 250};

namespace {

// Copies the whole fixed field and moves the cursor past it, so consecutive calls lay the fields
// end to end in the order they are called; the cursor is taken by reference for that reason.
template <size_t N>
void PutBytes(uint8_t*& out, const std::array<uint8_t, N>& field) {
  std::memcpy(out, field.data(), N);
  out += N;
}
// Writes four bytes least significant first whatever the host order: 20 becomes 14 00 00 00.
void PutInt(uint8_t*& out, int32_t value) {
  qToLittleEndian<int32_t>(value, out);
  out += 4;
}
template <size_t N>
void GetBytes(const uint8_t*& in, std::array<uint8_t, N>& field) {
  std::memcpy(field.data(), in, N);
  in += N;
}
int32_t GetInt(const uint8_t*& in) {
  const int32_t v = qFromLittleEndian<int32_t>(in);
  in += 4;
  return v;
}

// Gives the decoder the field's full length, so a field with no NUL, such as a path of exactly 300
// bytes, is still bounded by N.
template <size_t N>
QString FieldText(const std::array<uint8_t, N>& field) {
  return AnsiText::fromFixedField(reinterpret_cast<const char*>(field.data()), static_cast<int>(N));
}

// Zero-fills first, so no byte of a longer earlier value survives; input longer than N is cut to N
// bytes and shorter input is NUL-padded.
template <size_t N>
void SetField(std::array<uint8_t, N>& field, const QByteArray& bytes) {
  field.fill(0);
  std::memcpy(field.data(), bytes.constData(), std::min<size_t>(N, static_cast<size_t>(bytes.size())));
}

}  // namespace

// Writes exactly kSize bytes in the file's field order; out is a copy here, so the caller must
// move its own pointer on by kSize.
void ServerPathRecord::serializeInto(uint8_t* out) const {
  PutBytes(out, SlotKey);
  PutBytes(out, DataPath);
  PutBytes(out, Reserved1);
  PutInt(out, EffectIndex);
  PutInt(out, SlotSpeed);
  PutInt(out, DisplayTime);
  PutBytes(out, LastFileStamp);
  PutBytes(out, Reserved2);
}

// The reserved bytes are read into the record as well, so serializeInto writes them back
// unchanged.
ServerPathRecord ServerPathRecord::parse(const uint8_t* in) {
  ServerPathRecord r;
  GetBytes(in, r.SlotKey);
  GetBytes(in, r.DataPath);
  GetBytes(in, r.Reserved1);
  r.EffectIndex = GetInt(in);
  r.SlotSpeed = GetInt(in);
  r.DisplayTime = GetInt(in);
  GetBytes(in, r.LastFileStamp);
  GetBytes(in, r.Reserved2);
  return r;
}

// 6 + 300 + 2 + 12 + 14 + 2 = 336: a field added or resized without kSize following stops the
// build.
static_assert(6 + 300 + 2 + 4 * 3 + 14 + 2 == ServerPathRecord::kSize);
// 8 header bytes + 1000 × 336 record bytes = 336,008.
static_assert(ServerPathFile::kSize == 336008);

QString ServerPathRecord::slotKeyText() const { return FieldText(SlotKey); }
QString ServerPathRecord::dataPathText() const { return FieldText(DataPath); }
QString ServerPathRecord::stampText() const { return FieldText(LastFileStamp); }

bool ServerPathRecord::setDataPath(const QString& path) {
  const std::optional<QByteArray> bytes = AnsiText::encode(path);
  // A failed encoding gives no bytes and is refused like an over-long path; exactly 300 bytes are
  // accepted and leave no NUL.
  if (!bytes || bytes->size() > kPathSize) return false;
  SetField(DataPath, *bytes);
  return true;
}

void ServerPathRecord::setSlotKey(const QString& key) {
  // Never refuses: a key that fails to encode is stored as six NUL bytes, and a longer key is cut
  // to the field.
  SetField(SlotKey, AnsiText::cut(AnsiText::encode(key).value_or(QByteArray()), static_cast<int>(SlotKey.size())));
}

bool ServerPathRecord::stampIsEmpty() const {
  return LastFileStamp[0] == 0 || (LastFileStamp[0] == ' ' && LastFileStamp[1] == 0);
}

void ServerPathRecord::setStamp(const QByteArray& stamp) { SetField(LastFileStamp, stamp); }

QByteArray ServerPathFile::serialize() const {
  // Starts from kSize zero bytes, so the image is always exactly kSize long: header first, then
  // the 1000 records in index order.
  QByteArray out(kSize, '\0');
  auto* p = reinterpret_cast<uint8_t*>(out.data());
  PutInt(p, BoardTotal);
  PutInt(p, SlotsPerBoard);
  for (const ServerPathRecord& r : Records) {
    r.serializeInto(p);
    p += ServerPathRecord::kSize;
  }
  return out;
}

void ServerPathFile::overlay(const QByteArray& bytes) {
  // Serializing the current image first is what keeps the bytes past a short input: a 1008-byte
  // input (8 + 3 × 336) replaces the header and records 0 to 2, while record 3 onward is parsed
  // back from its own current bytes.
  QByteArray image = serialize();
  std::memcpy(image.data(), bytes.constData(), std::min<size_t>(kSize, static_cast<size_t>(bytes.size())));
  const auto* p = reinterpret_cast<const uint8_t*>(image.constData());
  BoardTotal = GetInt(p);
  SlotsPerBoard = GetInt(p);
  for (ServerPathRecord& r : Records) {
    r = ServerPathRecord::parse(p);
    p += ServerPathRecord::kSize;
  }
}

void ServerPathFile::clear() {
  BoardTotal = 0;
  SlotsPerBoard = 0;
  std::fill(Records.begin(), Records.end(), ServerPathRecord{});
}

QString ServerSlotKey(int board1, int slot1) {
  // "%02d" pads to two digits and left(2) cuts longer numbers: board 5, slot 12 gives "05-12";
  // board 100 gives "10".
  const auto two = [](int n) { return QString::asprintf("%02d", n).left(2); };
  return two(board1) + "-" + two(slot1);
}

bool ServerPathFits(const QString& path) {
  const std::optional<QByteArray> bytes = AnsiText::encode(path);
  return bytes && bytes->size() <= ServerPathRecord::kPathSize;
}

QStringList ServerEffectNamesOf(const std::vector<QString>& directionNames) {
  QStringList names;
  // Direction names 25 to 38 become positions 0 to 13; a name the list lacks leaves an empty entry
  // so that later positions still match the stored effect indices.
  for (int i = 25; i < 39; ++i) names << (i < static_cast<int>(directionNames.size()) ? directionNames[i] : QString());
  return names;
}

int EffectIndexOf(const QStringList& names, const QString& name) {
  return static_cast<int>(names.indexOf(name));
}
