/*
 * Computes the main window's board-information text from the module size and the schedule totals,
 * and resolves the board combo's choice to a board index. Two capacities divide a fixed unit count
 * by the module count, FormatCount aligns them, and BoardInfoText joins seven labelled lines; the
 * TFormMain members feed these from the settings and the run state.
 */
#include "shell/boardinfo.h"

#include <QComboBox>
#include <QLabel>

#include "link/tformuserset.h"
#include "platform/ansitext.h"
#include "shell/tformmain.h"

namespace {

// Integer division by the module count; a zero or negative count gives 0. Example: 4 × 2 modules
// give 5000 / 8 = 625 basic and 33554432 / 8 = 4194304 SD pictures.
int64_t capacity(int64_t units, int32_t moduleWidth, int32_t moduleHeight) {
  const int64_t modules = int64_t(moduleWidth) * moduleHeight;
  return modules > 0 ? units / modules : 0;
}

// Cuts blanks and control characters from the end.
QByteArray trimRight(QByteArray bytes) {
  while (!bytes.isEmpty() && static_cast<unsigned char>(bytes.back()) <= ' ') bytes.chop(1);
  return bytes;
}

}  // namespace

int64_t BasicImageCapacity(int32_t moduleWidth, int32_t moduleHeight) {
  return capacity(5000, moduleWidth, moduleHeight);
}

int64_t SdImageCapacity(int32_t moduleWidth, int32_t moduleHeight) {
  return capacity(33554432, moduleWidth, moduleHeight);
}

QString FormatCount(int64_t value, const QLocale& locale) {
  // rightJustified pads but does not cut, so a grouped number longer than ten characters is kept
  // whole.
  return locale.toString(static_cast<qlonglong>(value)).rightJustified(10, QLatin1Char(' '));
}

QString BoardInfoText(const BoardInfoInputs& in, const std::function<QString(const QString&)>& text,
                      const QLocale& locale) {
  const QStringList lines = {
      text("FormMainLabel1") + " " + QString::number(in.moduleHeight) + " " + text("FormUserSetGrid12") + " " +
          QString::number(in.moduleWidth) + " " + text("FormUserSetGrid13"),
      text("FormMainLabel2"),
      text("FormMainLabel3") + " " + FormatCount(BasicImageCapacity(in.moduleWidth, in.moduleHeight), locale),
      text("FormMainLabel4") + " " + FormatCount(SdImageCapacity(in.moduleWidth, in.moduleHeight), locale),
      text("FormMainLabel5"),
      text("FormMainLabel6") + " " + FormatCount(in.pageTotal, locale),
      text("FormMainLabel7") + " " + FormatCount(in.frameTotal, locale),
  };
  return lines.join("\r\n");
}

int SelectedBoardIndex(int itemIndex, const QString& itemText, int boardCount, const QList<QByteArray>& groupFields) {
  if (itemIndex < boardCount) return itemIndex;
  // A group item is matched by its encoded bytes; a text that AnsiText cannot encode names no
  // group.
  const std::optional<QByteArray> wanted = AnsiText::encode(itemText);
  if (!wanted) return boardCount;  // no group name can hold such a text
  const QByteArray key = trimRight(*wanted);
  // Only boards that have both a place below boardCount and a group field are checked.
  const int n = std::min<qsizetype>(boardCount, groupFields.size());
  for (int i = 0; i < n; ++i) {
    // Each field is cut to 20 bytes, then at its first zero byte, then of trailing blanks, before
    // it is compared with the trimmed item text.
    QByteArray field = groupFields[i].left(20);
    if (const int zero = field.indexOf('\0'); zero >= 0) field.truncate(zero);
    if (trimRight(field) == key) return i;
  }
  return boardCount;
}

void TFormMain::ShowBoardInfo() {
  const BoardInfoInputs in{Settings.Main.ModuleWidth, Settings.Main.ModuleHeight, Run.SchedulePageTotal,
                           Run.VideoFrameTotal};
  laQIRAInfor->setText(BoardInfoText(in, [this](const QString& key) { return LangText(key); }));
}

int TFormMain::GetSelectedBoardIndex() {
  const QList<QByteArray> groupFields = BoardGroupFields(BoardTable, Run.BoardCount);
  return SelectedBoardIndex(cbSign->currentIndex(), cbSign->currentText(), Run.BoardCount, groupFields);
}
