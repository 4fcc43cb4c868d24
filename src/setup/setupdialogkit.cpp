/*
 * Helpers shared by the setup dialogs: a read-out label style, a chooser kept in step with the
 * main window's cbSign, a combo box that remembers an index outside its entries, a parameter file
 * rebuild, and parsing of typed addresses and numbers. The chooser helpers read cbSign and hand
 * the choice to ChooseSignBoard. RebuildParamFile calls AccessParamFile to read or create the
 * file, then again to write it.
 */
#include "setup/setupdialogkit.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <cctype>

#include "link/boardcommands.h"
#include "platform/texttrim.h"
#include "preview/boardview.h"

#include "shell/messageform.h"
#include "shell/tformmain.h"

namespace setupkit {

QLabel* MakeReadout(QWidget* parent, const char* name, const QRect& geometry, const QString& text) {
  QLabel* l = MakeLabel(parent, name, geometry, text);
  l->setAlignment(Qt::AlignCenter);
  l->setAutoFillBackground(true);
  QPalette p = l->palette();
  p.setColor(QPalette::Window, Qt::black);
  p.setColor(QPalette::WindowText, Qt::red);
  l->setPalette(p);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

void FollowMainChooser(TFormMain& form, QLabel* label, QComboBox* chooser) {
  // Outside board-list mode the chooser keeps its own items and visibility; only the index is
  // copied below.
  if (form.Settings.User.FlagMultiComm == 1) {
    label->show();
    chooser->show();
    chooser->clear();
    if (form.cbSign)
      for (int i = 0; i < form.cbSign->count(); ++i) chooser->addItem(form.cbSign->itemText(i));
  }
  if (form.cbSign) chooser->setCurrentIndex(form.cbSign->currentIndex());
}

bool MoveMainChooser(TFormMain& form, const QComboBox* chooser) {
  return ChooseSignBoard(form, chooser->currentIndex());
}

void IndexKeepingCombo::setItemIndex(int index) {
  // An index inside the entries drops any kept outside index. Any other value, -1 included, clears
  // the shown entry and is kept for itemIndex.
  if (index >= 0 && index < count()) {
    outside_.reset();
    setCurrentIndex(index);
  } else {
    setCurrentIndex(-1);
    outside_ = index;
  }
}

int IndexKeepingCombo::itemIndex() const {
  // A current entry always wins, so once the user picks one the kept index no longer shows.
  if (currentIndex() >= 0) return currentIndex();
  return outside_.value_or(-1);
}

void IndexKeepingCombo::showPopup() {
  // The hook runs before the list opens, so it can refill the entries the user is about to see.
  if (onDropDown) onDropDown();
  QComboBox::showPopup();
}

void RebuildParamFile(TFormMain& form, const std::function<void()>& beforeWrite) {
  QString dir = form.Folders.SdMemoryDir;
  if (!dir.endsWith('/')) dir += '/';
  const QString path = form.Folders.AppDir + dir + "PARAM000.OVL";
  // Mode 0 when the file exists, 1 when it is missing, then 2 to write. beforeWrite runs between
  // them, on the block just read or made.
  form.AccessParamFile(path, QFile::exists(path) ? 0 : 1);
  if (beforeWrite) beforeWrite();
  form.AccessParamFile(path, 2);
}

std::optional<uint8_t> ParseHexAddress(const QString& text) {
  const QString t = TrimRightBlanks(text);
  // Blanks are cut only on the right, so a leading blank fails the digit check. "1F " gives 31,
  // while "100" is too long.
  if (t.isEmpty() || t.size() > 2) return std::nullopt;
  for (QChar c : t)
    if (!isxdigit(c.unicode() < 128 ? c.toLatin1() : 'x')) return std::nullopt;
  return static_cast<uint8_t>(t.toUInt(nullptr, 16));
}

void ShowLocalNotice(const TFormMain& form, const QString& korean, const QString& english) {
  // Any language other than "korea", in any case, gets the English text.
  const bool ko = form.Settings.Main.Lang.compare(QLatin1String("korea"), Qt::CaseInsensitive) == 0;
  ShowNotice(ko ? korean : english);
}

std::optional<int> NumberIn(const QLineEdit* edit, int min, int max) {
  const std::optional<int32_t> n = boardcmd::ParseDecimalNumber(edit->text().trimmed());
  // Text that does not parse and numbers out of range both give nothing, so callers cannot tell
  // them apart.
  if (!n || *n < min || *n > max) return std::nullopt;
  return *n;
}

}  // namespace setupkit
