// The main window's conversion of the server data file into the message areas and the
// measurement records.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "lang/languagefile.h"
#include "lang/langtexts.h"
#include "link/commands.h"
#include "messages/measurement.h"
#include "messages/messagesend.h"
#include "platform/ansitext.h"
#include "servertext/serverconvert.h"
#include "servertext/serversend.h"
#include "shell/tformmain.h"

namespace servertext {

int PageLength(const TFormMain& f, int board) {
  if (f.Settings.User.FlagMultiComm != 1) {
    const int64_t p = int64_t{f.Settings.Main.ModuleWidth} * f.Settings.Main.ModuleHeight * 2;
    return p > 0 && p <= 0xFFFF ? static_cast<int>(p) : 0;
  }
  if (board < 0 || board >= f.Run.BoardCount) return 0;
  const BoardRecord& r = f.BoardTable[board];
  const int w = textmsg::ReadNumber(r.widthText(), 0);
  const int h = textmsg::ReadNumber(r.heightText(), 0);
  return w > 0 && h > 0 ? w * h * 2 : 0;
}

}  // namespace servertext

namespace {

constexpr QColor kRed(0xFF, 0, 0);

// A measurement line as the measurement-text dialog shows it and the settings file keeps it:
// bytes that form no code page 949 character, and lone CR and LF bytes, become blanks, so that
// the settings can always be written and a line never splits the settings file (the board gets
// the line's own bytes).
QString SettingsText(const QByteArray& line) {
  QString text = AnsiText::decode(line);
  for (QChar& c : text)
    if (c == QChar::ReplacementCharacter || c == '\r' || c == '\n') c = ' ';
  return text;
}

bool KoreanTexts(const TFormMain& f) {
  return LangSetOf(NormalizeLanguageName(f.Settings.Main.Lang)) == LangSet::Korean;
}

void FillArea(MessageSendRecord& area, uint8_t command, const textmsg::MessageHeader& header, const QByteArray& colours,
              const QByteArray& data) {
  area.Command = command;
  area.Header = header;
  area.Colors = colours;
  area.Data = data;
}

}  // namespace

QString TFormMain::ServerKindLabel(int kind) const {
  static const char* const keys[] = {"FormEntSetcbEnt", "FormEntSetcbEnt2", "FormServerDataTimergKindItem3"};
  return (kind >= 0 && kind <= 2 ? LangText(keys[kind]) : QString()) + " ";
}

bool TFormMain::BuildServerMessages(int kind, int board, int slot) {
  using namespace servertext;
  ServerTextState& st = ServerText;
  const int P = PageLength(*this, board);
  st.ServerMessageLength = 0;
  if (P == 0) {
    AddCommLog(QString(), ServerKindLabel(kind) + (KoreanTexts(*this) ? QStringLiteral("전광판 크기가 올바르지 않습니다.")
                                                                      : QStringLiteral("The board size is not valid.")),
               kRed);
    return false;
  }
  const int64_t record = int64_t{slot} + int64_t{Settings.User.SvrMsgMaxCnt} * board;
  if (slot < 0 || board < 0 || record >= ServerPathFile::kRecordCount) return false;

  const QString dataFile = Settings.Main.DataFile;
  if (dataFile.isEmpty() || dataFile == " ") return false;

  // The working copy, one generation of the previous copy kept.
  const QString folder = Folders.AppDir + Folders.BackupDir;
  QDir().mkpath(folder);
  const QString backup = folder + "/" + BackupFileName(board, slot);
  if (QFile::exists(backup)) {
    const QString previous = PreviousCopyName(backup);
    QFile::remove(previous);
    if (!QFile::rename(backup, previous)) QFile::remove(backup);
  }
  const bool dataExists = QFile::exists(dataFile);
  if (dataExists) QFile::copy(dataFile, backup);
  if (!QFile::exists(backup)) {
    AddCommLog(QString(), QFileInfo(dataFile).fileName() + " " + LangText("Message06"), kRed);
    return false;
  }
  const QByteArray text = TrimRightControls(ReadTextFile(backup));

  st.ServerRecordCount = 0;
  st.ServerMessageBuffer.clear();
  if (text.isEmpty() || !dataExists) {
    if (Settings.Main.ReceiveAuto) return false;
    if (kind == 1)
      FillArea(Link.NormalMessage, CmdNormalMessage, EmptyNormalHeader(slot), QByteArray(1, '\0'), " ");
    else
      FillArea(Link.EmergencyMessage, CmdEmergencyMessage, EmptyEmergencyHeader(Settings.EntInfo), QByteArray(1, '\0'),
               " ");
    st.ServerMessageLength = 1;
    return true;
  }

  if (kind == 0 || kind == 1) {
    const int maxCount = textmsg::MaxMessageCount(Settings.User.FlagCrcPacket != 0);
    const ConvertedText converted = ConvertServerText(text, P, maxCount);
    if (converted.tooLong) {
      AddCommLog(QString(), ServerKindLabel(kind) + RefusalText(*this, textmsg::BuildError::TooLong, maxCount), kRed);
      return false;
    }
    if (kind == 0)
      FillArea(Link.EmergencyMessage, CmdEmergencyMessage, EmergencyHeader(Settings.EntInfo), converted.colours,
               converted.data);
    else
      FillArea(Link.NormalMessage, CmdNormalMessage,
               NormalHeader(Settings.EntInfo, slot, ServerText.ServerPathTable.Records[record]), converted.colours,
               converted.data);
    st.ServerMessageLength = converted.n;
    return true;
  }
  if (kind != 2) return false;

  // One record per line: row 1 from the line's first 10 bytes as the file holds them and the
  // row-1 settings of its block (lines 8 to 10 share block 8); rows 2 and 3 stay zero.
  const std::vector<QByteArray> lines = MeasurementLines(text);
  QByteArray records;
  records.reserve(static_cast<qsizetype>(lines.size()) * measure::kBlockSize);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int block = std::min<int>(static_cast<int>(i), measure::kBlockCount - 1);
    const MeasurementField& field = Settings.MsgInfo.Row[block].Field[0];
    records += static_cast<char>(field.Font & 0xFF);
    records += static_cast<char>(field.XPos & 0xFF);
    records += static_cast<char>(field.YPos & 0xFF);
    records += static_cast<char>(measure::WireColor(field.Color, false));
    records += lines[i].left(measure::kDataSize);
    records += QByteArray(measure::kBlockSize - measure::kRowSize, '\0');
  }
  for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(measure::kBlockCount); ++i)
    Settings.MsgInfo.Row[i].Field[0].Data = SettingsText(lines[i]);
  st.ServerMessageBuffer = records;
  st.ServerRecordCount = static_cast<int32_t>(lines.size());
  return true;
}
