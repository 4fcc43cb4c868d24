// The message dialog's one-shot board commands: the RAM store control of the normal page and
// the service commands of its hidden row.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "link/commands.h"
#include "messages/sendtargets.h"
#include "messages/tformentset.h"
#include "messages/userfont.h"
#include "platform/ansitext.h"
#include "platform/texttrim.h"
#include "shell/tformmain.h"

// Sends the RAM store control command to each planned target, with parameter 1 when rbChange is
// checked and 2 otherwise. Nothing is sent when target preparation yields no plan.
void TFormEntSet::TeButton1Click() {
  main_.Run.AbortFlag = 0;
  const QString title = main_.LangText("Message14") + " " + main_.LangText("LogMessage45");
  const SendLines lines{title + "OK]", title + "FAIL]"};
  const std::optional<TargetPlan> plan =
      PrepareTargets(main_, {CBDisplay->currentIndex(), CBDisplay->currentText()}, lines);
  if (!plan) return;
  const uint8_t parameter = rbChange->isChecked() ? 1 : 2;

  // The dialog and both send buttons stay disabled while the targets are served, so no second send
  // can be started. They are enabled again after ServeTargets returns.
  setEnabled(false);
  SendSaveControl->setEnabled(false);
  DataSend->setEnabled(false);
  ServeTargets(main_, *plan, lines, [this, parameter](const CommandTarget& t) -> std::optional<bool> {
    // Each target gets one command over its own link kind and address, and the wait's result goes
    // back for ServeTargets to judge.
    return main_.Link.SendCommandWait(t.link.isTcp, t.address, CmdRamControl, parameter);
  });
  setEnabled(true);
  SendSaveControl->setEnabled(true);
  DataSend->setEnabled(true);
}

void TFormEntSet::bTimeCheckClick() {
  bTimeCheck->setEnabled(false);
  // A text that is no number sends nothing. A number keeps only its low byte, so 300 seconds goes
  // out as 44.
  const std::optional<int32_t> seconds = boardcmd::ParseDecimalNumber(TrimRightBlanks(eTimeCheck->text()));
  if (seconds) {
    const MainSection& m = main_.Settings.Main;
    main_.Link.SendCommandWait(m.ComKind != 0, static_cast<uint8_t>(m.QiraAddress & 0xFF), CmdCommCheckTime,
                               static_cast<uint8_t>(*seconds & 0xFF));
  }
  bTimeCheck->setEnabled(true);
}

void TFormEntSet::bFNDSendClick() {
  bFNDSend->setEnabled(false);
  // The four bytes default to "1234" when the text cannot be encoded. An encoded text is cut to
  // four bytes and padded with zero bytes, so "AB" gives A, B, 0, 0.
  QByteArray data("1234");
  if (const std::optional<QByteArray> text = AnsiText::encode(TrimRightBlanks(eFNDData->text()))) {
    data = text->left(4);
    data.append(4 - data.size(), '\0');
  }
  const MainSection& m = main_.Settings.Main;
  main_.Link.SendDataWait(m.ComKind != 0, static_cast<uint8_t>(m.QiraAddress & 0xFF), true, CmdAnimationBlock, 0,
                          data);
  bFNDSend->setEnabled(true);
}

void TFormEntSet::FormSendClick() {
  FormSend->setEnabled(false);
  main_.Run.AbortFlag = 0;
  const QString title = main_.LangText("FormEntSetFormSend");
  const QString fail = main_.LangText("LogMessage45") + "FAIL]";
  // When a glyph file cannot be read, no image is built, the unreadable path is logged in red and
  // nothing is sent.
  const QStringList files = userfont::GlyphFiles(QDir(main_.Folders.AppDir).filePath(main_.Folders.SysDir));
  QString unreadable;
  const std::optional<QByteArray> image = userfont::FontImage(files, &unreadable);
  if (!image) {
    main_.AddCommLog(QString(), title + " " + fail + " " + QDir::toNativeSeparators(unreadable), Qt::red);
    FormSend->setEnabled(true);
    return;
  }
  const MainSection& m = main_.Settings.Main;
  const bool tcp = m.ComKind != 0;
  const uint8_t address = static_cast<uint8_t>(m.QiraAddress & 0xFF);
  LinkState& link = main_.Link;
  // The image is cut at the link's current block size. Each block goes out in order, with its
  // index from 0 as the packet number.
  const std::vector<QByteArray> blocks = userfont::CutBlocks(*image, link.FrameOptions().blockSize());
  for (size_t j = 0; j < blocks.size(); ++j) {
    const bool sent = link.SendFileBlockWait(tcp, address, 0, 0, static_cast<int>(j), blocks[j], CmdBlockFileBlock);
    // A block fails when it was not sent, or when this address awaits replies and the last reply
    // does not acknowledge the block command. The log numbers the failed block from 1.
    if (!sent || (link.AwaitsReply(address) && !link.LastReplyAcknowledged(CmdBlockFileBlock))) {
      // The board has not taken this block: the rest would not fit together, so the upload stops.
      main_.AddCommLog(QString(), QStringLiteral("%1 %2 %3").arg(title).arg(j + 1).arg(fail) + link.PacketLogText,
                       Qt::red);
      break;
    }
  }
  FormSend->setEnabled(true);
}
