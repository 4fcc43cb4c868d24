/*
 * Reads and writes schedule files as fixed-size ScheduleRow records, and loads them into the
 * schedule table. ReadScheduleFile reads at most kScheduleTableRows records but remembers how many
 * whole records the file holds, so a caller can tell when a file was cut. LoadScheduleRecords
 * turns that result into a filled table plus an optional note, and its overload without a state
 * argument reports the note through FormMain. WriteScheduleFile copies the existing file to its
 * backup name before handing the new bytes to AtomicFile.
 */
#include "schedule/schedulefile.h"
#include "platform/atomicfile.h"

#include <QFile>
#include <QFileInfo>

#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"

ScheduleFileContents ReadScheduleFile(const QString& path) {
  ScheduleFileContents c;
  const QFileInfo info(path);
  // A path that does not exist returns Status Missing with no Error, which LoadScheduleRecords
  // treats as a silent failure.
  if (!info.exists()) return c;
  QFile f(path);
  if (info.isDir() || !f.open(QIODevice::ReadOnly)) {
    c.Status = ScheduleFileStatus::Unreadable;
    c.Error = info.isDir() ? QStringLiteral("%1 is a folder").arg(path) : f.errorString();
    return c;
  }
  // Integer division drops a partial record at the end: with the 278-byte records the header
  // names, a 600-byte file gives 2 records (556 bytes) and its last 44 bytes are ignored.
  c.RecordsInFile = f.size() / ScheduleRow::kSize;
  const qint64 wanted = std::min<qint64>(c.RecordsInFile, kScheduleTableRows) * ScheduleRow::kSize;
  const QByteArray bytes = f.read(wanted);
  // A short read with no device error means the file shrank, which is not a failure; only a
  // reported error makes the file Unreadable.
  if (bytes.size() < wanted && f.error() != QFileDevice::NoError) {
    c.Status = ScheduleFileStatus::Unreadable;
    c.Error = f.errorString();
    return c;
  }
  // A file that shrank while it was read gives the whole records that arrived.
  const qsizetype records = bytes.size() / ScheduleRow::kSize;
  c.Rows.reserve(records);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  for (qsizetype i = 0; i < records; ++i) c.Rows.push_back(ScheduleRow::fromBytes(data + i * ScheduleRow::kSize));
  // RecordsInFile is lowered to what actually arrived, so truncated() is true only when the table
  // limit cut the file, not when the file shrank.
  if (bytes.size() < wanted) c.RecordsInFile = records;
  c.Status = ScheduleFileStatus::Loaded;
  return c;
}

QString ScheduleBackupPath(const QString& path) {
  const QString ext = FileNames::Extension(path);
  if (ext.isEmpty()) return path + QLatin1Char('~');
  return FileNames::ChangeExtension(path, QStringLiteral(".~") + ext.mid(1));
}

bool WriteScheduleFile(const QString& path, const std::vector<ScheduleRow>& rows, QString* error) {
  if (QFileInfo(path).isFile()) {
    const QString backup = ScheduleBackupPath(path);
    // The old backup is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(backup);
    QFile::copy(path, backup);  // a backup that cannot be made does not stop the save
  }
  QByteArray bytes(static_cast<qsizetype>(rows.size()) * ScheduleRow::kSize, '\0');
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  for (size_t i = 0; i < rows.size(); ++i) rows[i].toBytes(data + i * ScheduleRow::kSize);
  return AtomicFile::write(path, bytes, error);
}

int LoadScheduleRecords(ScheduleState& state, const QString& path, QString* note) {
  const ScheduleFileContents c = ReadScheduleFile(path);
  if (c.Status != ScheduleFileStatus::Loaded) {
    if (note && c.Status == ScheduleFileStatus::Unreadable) *note = c.Error;
    return 0;
  }
  // Every slot is reset to a default row before the copy, so rows of the previous schedule beyond
  // the new count do not remain.
  state.ScheduleTable.assign(kScheduleTableRows, ScheduleRow{});
  std::copy(c.Rows.begin(), c.Rows.end(), state.ScheduleTable.begin());
  state.ScheduleRowCount = static_cast<int32_t>(c.Rows.size());
  if (note && c.truncated()) {
    // The note is Korean only when Lang equals "korea" in any letter case; with any other value,
    // or without FormMain, it is English.
    const bool korean = FormMain && FormMain->Settings.Main.Lang.compare(QLatin1String("korea"), Qt::CaseInsensitive) == 0;
    *note = korean ? QStringLiteral("%1: 일정 항목 %2개 중 앞의 %3개만 읽었습니다.")
                   : QStringLiteral("%1: only the first %3 of its %2 schedule rows were loaded.");
    *note = note->arg(FileNames::NamePart(path), QString::number(c.RecordsInFile), QString::number(kScheduleTableRows));
  }
  return 1;
}

int LoadScheduleRecords(const QString& path) {
  if (!FormMain) return 0;
  QString note;
  const int result = LoadScheduleRecords(FormMain->Schedule, path, &note);
  // An unreadable file returns 0, so its error note is never shown here; only a truncation note on
  // a successful load reaches the log.
  if (result == 1 && !note.isEmpty()) {
    FormMain->AddCommLog(QString(), note, Qt::red);
    if (!FormMain->Settings.Main.ReceiveAuto) ShowNotice(note);
  }
  return result;
}
