// The board data files of a 6 x 2 board built from a grey 8000 x 8000 progressive JPEG, in a
// temporary program folder: the picture as one scan of its DC coefficients, and the same picture
// with 3999 more scans, each a short copy of the first (the decoder fills in what they lack).
// The first builds; the second is refused as damaged, and the time it takes to say so is the
// figure to compare with the first. Both codings: arithmetic, and Huffman padded with comments
// past the bound on the pixels a Huffman-coded file's length allows.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

#include "lang/langslots.h"
#include "pictureboard.h"
#include "platform/atomicfile.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "support/picturewriter.h"

namespace {

constexpr int kSide = 8000;
constexpr int kManyScans = 4000;

QString NameOf(bool arithmetic, int scans) {
  return QStringLiteral("%1-%2.jpg").arg(arithmetic ? "arithmetic" : "huffman").arg(scans);
}

// The program folder with the four pictures, made once for every benchmark.
class ScansFolder {
 public:
  ScansFolder() {
    const QString images = folder_.images();
    const auto grey = [](int, QRgb* row) { std::fill_n(row, kSide, qRgb(128, 128, 128)); };
    ok_ = true;
    for (const bool arithmetic : {true, false}) {
      const QString one = images + NameOf(arithmetic, 1);
      ok_ = ok_ && picturewriter::WriteJpeg(one, kSide, kSide, grey,
                                            {.grey = true, .arithmetic = arithmetic, .dcOnly = true});
      QFile file(one);
      if (!ok_ || !file.open(QIODevice::ReadOnly)) {
        ok_ = false;
        return;
      }
      QByteArray bytes = file.readAll();
      file.close();
      if (!arithmetic) bytes = picturewriter::PaddedWithComments(bytes, qint64(kSide) * kSide / 1024 + 8192);
      const QByteArray many = picturewriter::WithCopiesOfFirstScan(bytes, kManyScans - 1);
      ok_ = ok_ && !bytes.isEmpty() && !many.isEmpty() && AtomicFile::write(one, bytes) &&
            AtomicFile::write(images + NameOf(arithmetic, kManyScans), many);
    }
  }
  bool ok() const { return ok_; }
  qint64 size(const QString& name) const { return QFileInfo(folder_.images() + name).size(); }

 private:
  benchboard::ProgramFolder folder_;
  bool ok_ = false;
};

ScansFolder& Folder() {
  static ScansFolder folder;
  return folder;
}

// args: arithmetic (0 or 1), scans.
void BM_BoardFilesFromScans(benchmark::State& state) {
  if (!Folder().ok()) return state.SkipWithError("the pictures could not be written");
  const bool arithmetic = state.range(0) != 0;
  const int scans = int(state.range(1));
  const QString name = NameOf(arithmetic, scans);
  const benchboard::PictureBoard board = benchboard::MakePictureBoard(6, 2, name.toLatin1(), "scans.sch");
  TFormMain* form = board.form.get();
  const QString& schedule = board.schedule;
  form->Lang.LangTable[LangSlot::Message31] = "Can't read file.";

  QString box;
  SetMessageBoxResponder([&box](const MessageBoxRequest& r) {
    box = r.text;
    return static_cast<int>(MessageYes);
  });
  const bool expected = scans <= 100;
  for (auto _ : state) {
    box.clear();
    if (form->MakeBoardDataFiles(schedule) != expected)
      return state.SkipWithError(expected ? "the build failed" : "the picture was not refused");
  }
  SetMessageBoxResponder(nullptr);
  if (!expected && !box.contains(name + " Can't read file.")) return state.SkipWithError("no box named the picture");
  state.counters["file_bytes"] = double(Folder().size(name));
}
BENCHMARK(BM_BoardFilesFromScans)
    ->ArgNames({"arithmetic", "scans"})
    ->Args({1, 1})
    ->Args({1, kManyScans})
    ->Args({0, 1})
    ->Args({0, kManyScans})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
