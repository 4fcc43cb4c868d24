/*
 * Builds and runs the about box, a dialog with three tabs: product captions with a drawn logo and
 * home-page link, the program's folder list, and the board memory figures copied from the main
 * window. NAboutClick runs it modally and publishes it as OpenAboutBox while it is open, so the
 * version reply hook can fill Label5 after BVerCheckClick sends its request. The home-page label
 * acts as a link through eventFilter. It opens only an http or https address with a host.
 */
#include "setup/tformabout.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>

#include "link/commands.h"
#include "platform/texttrim.h"
#include "setup/formparts.h"
#include "shell/tformmain.h"

namespace {

QLabel* CentredLabel(QWidget* parent, const char* name, const QRect& geometry) {
  QLabel* l = Make<QLabel>(parent, name, geometry);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

// The product's mark: the program's initials on a board of lit dots.
QPixmap LogoPicture(const QSize& size) {
  // Filled transparent first so the rounded corners show what lies behind the label.
  QPixmap picture(size);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x20, 0x20, 0x28));
  p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 8, 8);
  p.setBrush(QColor(0x40, 0x40, 0x48));
  // A 6-pixel grid of dots kept at least 4 pixels from the right and bottom edges; at 104 by 40
  // that is 16 columns and 5 rows.
  for (int y = 6; y < size.height() - 4; y += 6)
    for (int x = 6; x < size.width() - 4; x += 6) p.drawEllipse(QPointF(x, y), 1.6, 1.6);
  QFont font(QStringLiteral("Sans"));
  font.setBold(true);
  // Text about half the picture's height, truncated: 40 pixels high gives 22.
  font.setPixelSize(size.height() * 11 / 20);
  p.setFont(font);
  p.setPen(QColor(0xFF, 0x90, 0x10));
  p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QStringLiteral("OK"));
  return picture;
}

}  // namespace

bool IsWebAddress(const QString& address) {
  // StrictMode makes malformed addresses invalid instead of repaired. A valid URL still fails here
  // unless its scheme is http or https and it has a host.
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

TFormAbout::TFormAbout(TFormMain& form, QWidget* owner) : QDialog(owner), form_(form) {
  setObjectName("FormAbout");
  // Controls exist before FormCreate sets their texts, fixed size and visibility.
  BuildControls();
  FormCreate();
}

void TFormAbout::BuildControls() {
  // 1. The main window's font; the web and e-mail labels take the box's size.
  if (parentWidget()) setFont(parentWidget()->font());
  pcInfor = Make<QTabWidget>(this, "pcInfor", QRect(8, 8, 464, 300));
  // The tab pages are made without a parent; addTab reparents them to the tab widget.
  tsProduct = new QWidget;
  tsProduct->setObjectName("tsProduct");
  tsFolder = new QWidget;
  tsFolder->setObjectName("tsFolder");
  tsMemory = new QWidget;
  tsMemory->setObjectName("tsMemory");
  pcInfor->addTab(tsProduct, QString());
  pcInfor->addTab(tsFolder, QString());
  pcInfor->addTab(tsMemory, QString());

  ImageLogo = Make<QLabel>(tsProduct, "ImageLogo", QRect(176, 8, 104, 40));
  ImageLogo->setPixmap(LogoPicture(ImageLogo->size()));
  Label1 = CentredLabel(tsProduct, "Label1", QRect(8, 52, 444, 28));
  QFont title = Label1->font();
  title.setBold(true);
  title.setPointSizeF(title.pointSizeF() * 1.5);
  Label1->setFont(title);
  Label2 = CentredLabel(tsProduct, "Label2", QRect(8, 82, 444, 22));
  Label3 = CentredLabel(tsProduct, "Label3", QRect(8, 108, 444, 22));
  Label7 = CentredLabel(tsProduct, "Label7", QRect(8, 132, 444, 22));
  Label5 = CentredLabel(tsProduct, "Label5", QRect(8, 160, 444, 22));
  Label6 = CentredLabel(tsProduct, "Label6", QRect(8, 192, 444, 22));
  Label4 = CentredLabel(tsProduct, "Label4", QRect(8, 218, 444, 22));
  QFont link = Label4->font();
  link.setUnderline(true);
  Label4->setFont(link);
  QPalette blue = Label4->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  Label4->setPalette(blue);
  Label4->setCursor(Qt::PointingHandCursor);
  // Clicks on both labels go through eventFilter, though only Label4 is styled as a link.
  Label4->installEventFilter(this);
  Label6->installEventFilter(this);

  reFolder = Make<QTextEdit>(tsFolder, "reFolder", QRect(6, 6, 446, 254));
  reFolder->setReadOnly(true);
  reFolder->setLineWrapMode(QTextEdit::NoWrap);
  QFont fixed(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  reFolder->setFont(fixed);

  laQIRAInfor = CentredLabel(tsMemory, "laQIRAInfor", QRect(6, 6, 446, 254));

  BVerCheck = Make<QPushButton>(this, "BVerCheck", QRect(8, 318, 140, 32));
  // Auto-default is off so that Enter goes to BSave, the default button, and does not start a
  // version check.
  BVerCheck->setAutoDefault(false);
  BSave = Make<QPushButton>(this, "BSave", QRect(352, 318, 120, 32));
  BSave->setDefault(true);
  connect(BVerCheck, &QPushButton::clicked, this, &TFormAbout::BVerCheckClick);
  // BSave only closes the box with Accepted.
  connect(BSave, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  resize(480, 360);
}

QString TFormAbout::FolderListText(const TFormMain& form) {
  const ProgramFolders& d = form.Folders;
  const std::pair<const char*, QString> lines[] = {
      {"FormAbouttsFolderLabel1", d.SchDir},   {"FormAbouttsFolderLabel2", d.TextDir},
      {"FormAbouttsFolderLabel3", d.ImageDir}, {"FormAbouttsFolderLabel4", d.VideoDir},
      {"FormAbouttsFolderLabel5", d.LogDir},   {"FormAbouttsFolderLabel6", d.SdMemoryDir},
      {"FormAbouttsFolderLabel7", d.FontDir}};
  QString text;
  // Each line is the translated folder name, four blanks, "../" and the folder, ending in CR LF;
  // the CR LF pairs are turned into plain line feeds for the text view.
  for (const auto& [key, folder] : lines) text += form.LangText(QString::fromLatin1(key)) + "    ../" + folder + "\r\n";
  return text;
}

void TFormAbout::FormCreate() {
  // 2. Captions.
  setWindowTitle(form_.LangText("FormAboutCaption"));
  pcInfor->setTabText(0, form_.LangText("FormAbouttsProductCaption"));
  pcInfor->setTabText(1, form_.LangText("FormAbouttsFolderCaption"));
  pcInfor->setTabText(2, form_.LangText("PanelName8"));
  BVerCheck->setText(form_.LangText("FormAboutBVerCheck"));
  BSave->setText(form_.LangText("MessageButton04"));
  Label1->setText(form_.LangText("FormAboutLabel1"));
  Label2->setText(form_.LangText("FormAboutLabel2"));
  Label3->setText(form_.LangText("FormAboutLabel3"));
  Label7->setText(form_.LangText("FormAboutLabel4"));
  Label6->setText(form_.LangText("FormAboutLabel5"));
  // Trailing blanks are cut from the stored home page before it is shown.
  Label4->setText(TrimRightBlanks(form_.Settings.Main.HomePage));
  // 3. The folders below the program folder.
  reFolder->setPlainText(QString(FolderListText(form_)).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  // 4. The board memory figures as the main window shows them.
  laQIRAInfor->setText(form_.laQIRAInfor ? form_.laQIRAInfor->text() : QString());
  // 5-6. A fixed size; the web link and the logo only with ShowHomePage.
  setFixedSize(size());
  // Any nonzero ShowHomePage shows both the link and the logo.
  const bool home = form_.Settings.Main.ShowHomePage != 0;
  Label4->setVisible(home);
  ImageLogo->setVisible(home);
}

void TFormAbout::ShowBoardVersion(const QString& text) { Label5->setText(text); }

void TFormAbout::BVerCheckClick() {
  // Disabled for the whole exchange so that a second click cannot start another request while this
  // one runs.
  BVerCheck->setEnabled(false);
  // Over the single link in whatever state it is: nothing is opened or closed here.
  LinkState& link = form_.Link;
  const auto address = static_cast<uint8_t>(form_.Settings.Main.QiraAddress & 0xFF);
  // Any nonzero ComKind is passed as the command's link flag. The address is the low byte of the
  // stored QiraAddress.
  const bool sent = link.SendCommandWait(form_.Settings.Main.ComKind != 0, address, CmdReadVersion, 0);
  // An answer with another command's code is not the board's version.
  const bool ok = sent && (!link.AwaitsReply(address) || link.LastReplyCommand == CmdReadVersion);
  const QString text = form_.LangText("Message60");
  if (ok)
    form_.AddCommLog(QString(), text + " OK]" + link.PacketLogText, Qt::black);
  else
    form_.AddCommLog(QString(), text + " FAIL]" + link.PacketLogText, Qt::red);
  BVerCheck->setEnabled(true);
}

void TFormAbout::Label4Click() {
  const QString address = TrimRightBlanks(Label4->text());
  // Checked again at click time: text that is not an http or https address with a host opens
  // nothing.
  if (IsWebAddress(address)) QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

void TFormAbout::Label4MouseDown() {
  QFont f = Label4->font();
  f.setItalic(true);
  f.setUnderline(true);
  // Italic marks the press; underline is set again so the link keeps its look.
  Label4->setFont(f);
}

void TFormAbout::Label4MouseUp() {
  QFont f = Label4->font();
  f.setItalic(false);
  f.setUnderline(true);
  Label4->setFont(f);
}

bool TFormAbout::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::MouseButtonPress;
  const bool release = event->type() == QEvent::MouseButtonRelease;
  // Press and release on Label4 are consumed. The release counts as a click only inside the label,
  // so releasing outside it cancels the click.
  if (watched == Label4 && (press || release)) {
    if (press) {
      Label4MouseDown();
    } else {
      Label4MouseUp();
      if (Label4->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) Label4Click();
    }
    return true;
  }
  if (watched == Label6 && (press || release)) {
    if (press) {
      Label6MouseDown();
    } else {
      Label6MouseUp();
      // Label6 fires its click on every release, wherever it lands.
      Label6Click();
    }
    return true;
  }
  // Other events and other widgets go to the default filter.
  return QDialog::eventFilter(watched, event);
}

void NAboutClick(TFormMain& form) {
  auto* box = new TFormAbout(form, &form);
  // Published before exec so that version replies arriving while the box is open reach
  // ShowBoardVersion.
  form.OpenAboutBox = box;
  box->exec();
  // The pointer is cleared right after deletion, so hooks that run later find no box.
  delete box;
  form.OpenAboutBox = nullptr;
}
