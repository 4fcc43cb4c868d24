/*
 * Sends the colour form and connects the display-list, font and colour-form actions. SendFormClick
 * reads up to 96 bytes of Sys/TextColor.dat into a zero-initialised array. When the file is
 * missing, the zero-initialised form is sent. A shorter file leaves the rest of the array zero.
 * The form is stored in the link, targets are chosen, and CmdDisplayForm goes to each target, with
 * a log line only for failures. The button stays disabled for the whole send and is enabled again
 * on both the early return and the normal end.
 */
#include "upload/colorform.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <algorithm>

#include "link/boardcommands.h"
#include "link/commands.h"
#include "messages/sendtargets.h"
#include "shell/functionkeys.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "upload/tformfont.h"
#include "upload/tformqiraimage.h"
#include "upload/uploadengine.h"

void SendFormClick(TFormMain& f) {
  if (f.SendForm) f.SendForm->setEnabled(false);
  std::array<uint8_t, 96> form{};
  const QString name = QStringLiteral("TextColor.dat");
  const QString path = f.Folders.AppDir + f.Folders.SysDir + "/" + name;
  if (QFileInfo::exists(path)) {
    QFile file(path);
    QByteArray bytes;
    // The read counts as good only when the bytes read equal the smaller of 96 and the file size,
    // so a 40-byte file must yield all 40 bytes and a 200-byte file its first 96.
    const bool read = file.open(QIODevice::ReadOnly) && ((bytes = file.read(96)).size() == std::min<qint64>(96, file.size()));
    if (!read) {
      const QString cannot = f.LangText("Message31");
      ShowMessageForm("\r\n" + name + cannot + "\r\n", f.LangText("MessageButton04"), QString(), QString(),
                      int(name.size() + cannot.size()) - 4, 3, 1, Qt::black);
      if (f.SendForm) f.SendForm->setEnabled(true);
      return;
    }
    std::copy_n(bytes.constData(), bytes.size(), form.begin());
  }
  // The abort flag is cleared after the form is stored and before any target is served.
  f.Link.ColorForm = form;
  f.Run.AbortFlag = 0;

  TargetPlan plan;
  if (f.Settings.User.FlagMultiComm == 1) {
    // Every board of the list, whatever the board chooser shows.
    plan.kind = TargetKind::Group;
    // In multi-board mode the plan is a group built from every registered board link, with no call
    // to ResolveTargets.
    for (const BoardLinkRecord& board : RegisteredBoardLinks(f)) plan.targets.push_back(ListTarget(f.Settings, board));
  } else {
    plan = ResolveTargets(f.Settings, -1, QString(), {});
  }
  const SendLines lines{QString(), name + " " + f.LangText("LogMessage45")};
  ServeTargets(f, plan, lines, [&f, &lines](const CommandTarget& t) -> std::optional<bool> {
    bool confirmed = true;
    // Each target gets the stored form at the target's own address over its own link kind.
    const bool sent = f.Link.SendColorFormWait(t.link.isTcp, t.address, 0, CmdDisplayForm);
    if (upload::Acknowledged(f.Link, sent, t.address, CmdDisplayForm, &confirmed)) return std::nullopt;
    // Only a board that did not take the form gets a line.
    f.AddCommLog(t.fromList ? t.link.logPrefix : QString(), lines.fail + "FAIL]" + f.Link.PacketLogText, Qt::red);
    return std::nullopt;
  });
  if (f.SendForm) f.SendForm->setEnabled(true);
}

void ConnectDisplayListsAndFonts(TFormMain& form) {
  TFormMain* f = &form;
  QObject::connect(form.mmQIRAImage, &QAction::triggered, f, [f] { mmQIRAImageClick(*f); });
  QObject::connect(form.mmFont, &QAction::triggered, f, [f] { mmFontClick(*f); });
  QObject::connect(form.SendForm, &QPushButton::clicked, f, [f] { SendFormClick(*f); });
  InstallFunctionKeys(form);
}
