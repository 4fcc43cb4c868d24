#include "shell/launchers.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include "platform/bitmapfile.h"
#include "platform/outsideprogram.h"
#include "platform/picturesize.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

int ShowModalAndFree(QDialog* dialog) {
  QPointer<QDialog> guard = dialog;
  const int result = dialog->exec();
  delete guard.data();
  return result;
}

void FinishLaunch(TFormMain& form, AfterDialog after, int result) {
  if (after == AfterDialog::Nothing) return;
  if (after == AfterDialog::SaveSettingsOnOk && result != QDialog::Accepted) return;
  form.SaveSettings();
  form.SaveGroupNames();
}

QString TemplatePicturePath(const TFormMain& form) {
  return form.Folders.AppDir + form.Folders.SysDir + QStringLiteral("/Template.bmp");
}

QString NoTilePicturePath(const TFormMain& form) {
  return form.Folders.AppDir + form.Folders.ImageDir + QStringLiteral("/NoTile.bmp");
}

namespace {

// Label2 has no click of its own: a press and release over it is its click.
class LabelClickFilter : public QObject {
 public:
  LabelClickFilter(QLabel* label, TFormMain& form) : QObject(label), form_(form) { label->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const auto* label = static_cast<QLabel*>(watched);
      if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint()))
        form_.Label2Click();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TFormMain& form_;
};

}  // namespace

void ConnectLaunchers(TFormMain& form) {
  QObject::connect(form.BtnGrapic, &QPushButton::clicked, &form, &TFormMain::BtnGrapicClick);
  QObject::connect(form.mmGraphic, &QAction::triggered, &form, &TFormMain::BtnGrapicClick);
  QObject::connect(form.BtnFrame, &QPushButton::clicked, &form, &TFormMain::BtnFrameClick);
  QObject::connect(form.mmConverter, &QAction::triggered, &form, &TFormMain::BtnFrameClick);
  QObject::connect(form.NPLCSet, &QAction::triggered, &form, &TFormMain::NPLCSetClick);
  QObject::connect(form.mmBaseball, &QAction::triggered, &form, &TFormMain::mmBaseballClick);
  if (form.Label2) new LabelClickFilter(form.Label2, form);
}

// ---------------------------------------------------------------- commands that open nothing

void TFormMain::NPLCSetClick() {}

void TFormMain::mmBaseballClick() {}

void TFormMain::Label2Click() { NEnt->setVisible(!NEnt->isVisible()); }

// ---------------------------------------------------------------- outside programs

void TFormMain::BtnGrapicClick() {
  // A fresh black template of the board's size.
  const QString templatePath = TemplatePicturePath(*this);
  QFile::remove(templatePath);
  const qint64 width = 16LL * Settings.Main.ModuleWidth;
  const qint64 height = 16LL * Settings.Main.ModuleHeight;
  QString error;
  bool written = false;
  if (PictureSize::Fits(width, height)) {
    QImage black(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    black.fill(Qt::black);
    written = BitmapFile::save(templatePath, black, &error);
  } else {
    error = QStringLiteral("A board of %1 x %2 pixels has no template picture.").arg(width).arg(height);
  }
  // A template that could not be made is logged; the copy and the editor still follow.
  if (!written) AddCommLog(QString(), templatePath + ": " + error, Qt::red);

  // NoTile.bmp of the image folder becomes a copy of the template.
  const QString picture = NoTilePicturePath(*this);
  QFile::remove(picture);
  QFile::copy(templatePath, picture);

  // The picture editor gets the picture as its one argument; the program does not wait for it.
  const QString editor = Settings.Main.PictureEditor;
  if (!OutsideProgram::OpenPicture(editor, Folders.AppDir, picture, Folders.AppDir + Folders.ImageDir + "/", false,
                                   &error)) {
    const bool korean = Settings.Main.Lang.compare(QLatin1String("korea"), Qt::CaseInsensitive) == 0;
    const QString message = OutsideProgram::PictureEditorFailureText(editor, korean);
    AddCommLog(QString(), QString(message).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) + " (" + error + ")",
               Qt::red);
    ShowMessageForm(QStringLiteral("\r\n") + message + QStringLiteral("\r\n"), LangText("MessageButton04"), QString(),
                    QString(), 40, 4, 1, Qt::black);
  }
}

void TFormMain::BtnFrameClick() {
  // The converter gets the program folder as its one argument and as its working folder.
  const QString program = OutsideProgram::Resolve(Settings.Main.ConverterProgram, Folders.AppDir);
  if (!OutsideProgram::Start(program, {Folders.AppDir}, Folders.AppDir)) ShowNotice(LangText("Message41"));
}
