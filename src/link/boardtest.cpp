// The board list's link commands: connect and disconnect by hand, the connection test of every
// ticked board and the size command (size, then reset).
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "link/commands.h"
#include "link/linkopen.h"
#include "link/tformuserset.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

namespace {

// The payload of the connection test.
const QByteArray kConnectTestPayload = QByteArrayLiteral("0123456789");
constexpr int kResetWaitMs = 500;
// The module height and width sent when the record's texts are not numbers.
constexpr int kDefaultHeight = 2;
constexpr int kDefaultWidth = 8;

}  // namespace

bool TFormUserSet::OpenBoardLink(const BoardRecord& record) {
  // A serial record's BaudOrPort holds a baud, yet it must also read as a number here, so a
  // non-numeric baud refuses the link too. portOrHost is passed as both the serial port name and
  // the host.
  const std::optional<int32_t> tcpPort = record.tcpPort();
  // The port text and the address must be numbers before anything is opened.
  if (!tcpPort || !record.frameAddress()) return false;
  const QString portOrHost = record.portOrHost();
  return main_.OpenLink(record.isTcp(), portOrHost, BaudIndexOf(record.baudOrPortText()), main_.Settings.Main.DTR1,
                        main_.Settings.Main.RTS1, portOrHost, *tcpPort, record.useDdns(), record.logPrefix());
}

void TFormUserSet::LogLinkFailure(const BoardRecord& record) {
  main_.AddCommLog(record.logPrefix(), main_.LangText("LogMessage06"), Qt::red);
}

void TFormUserSet::SetConnectedCell(int r, int state) {
  // A negative state blanks the cell while a test runs and leaves the record's Connected as it
  // was; 0 and 1 are stored and shown as DisConnect and Connect. Widget row r - 1 shows grid row
  // r.
  if (state >= 0) Table()[static_cast<size_t>(r - 1)].Connected = static_cast<uint8_t>(state);
  Grid.row(r)[ColConnected] =
      state < 0 ? QString() : QLatin1String(state ? kConnectText : kDisconnectText);
  if (QTableWidgetItem* item = UserGrid->item(r - 1, ColConnected)) item->setText(Grid.cell(r, ColConnected));
}

void TFormUserSet::BConnectClick() {
  if (Grid.current < 1 || Grid.current > Grid.boardRows()) return;
  const BoardRecord record = Table()[static_cast<size_t>(Grid.current - 1)];
  if (!OpenBoardLink(record)) LogLinkFailure(record);
  // Stored even when the open failed; BDisconnectClick closes TCP for any kind but 0.
  ConnectedLinkKind = record.LinkKind;
}

void TFormUserSet::BDisconnectClick() { main_.CloseLink(ConnectedLinkKind != 0); }

void TFormUserSet::btnConnectClick() {
  // Saving first puts the grid's texts into the records read below; false from the save stops the
  // test.
  if (!SaveBoardTable()) return;

  WaitBox = new TFormMessage(this);
  WaitBox->ShowAsNotice(main_.LangText("MessageCaption"),
                        "\r\n " + main_.LangText("Message56") + "\r\n\r\n " + main_.LangText("Message57") + "\r\n",
                        QSize(394, 160));
  WaitBox->laMessage->setGeometry(0, 18, 384, 70);
  WaitBox->laMessage->setAlignment(Qt::AlignCenter);
  setEnabled(false);
  main_.Run.AbortFlag = 0;

  const QString okTail = main_.LangText("LogMessage66") + " " + main_.LangText("LogMessage45");
  // Both bounds hold, so records beyond the grid rows or BoardCount are not tested. The window
  // stays disabled until every ticked board has been opened, tested and logged.
  for (int i = 0; i < main_.Run.BoardCount && i < Grid.boardRows(); ++i) {
    const BoardRecord record = Table()[static_cast<size_t>(i)];
    if (!record.Selected) continue;
    const int r = i + 1;
    if (!OpenBoardLink(record)) {
      SetConnectedCell(r, 0);
      LogLinkFailure(record);
      continue;
    }
    SetConnectedCell(r, -1);
    const bool answered =
        main_.Link.SendDataWait(record.isTcp(), *record.frameAddress(), false, CmdConnectTest, 0, kConnectTestPayload);
    SetConnectedCell(r, answered ? 1 : 0);
    main_.AddCommLog(record.logPrefix(), okTail + (answered ? "OK]" : "FAIL]") + main_.Link.PacketLogText,
                     answered ? Qt::blue : Qt::red);
  }

  // The wait box is deleted and the window enabled again only after the loop.
  delete WaitBox;
  setEnabled(true);
  raise();
  activateWindow();
}

void TFormUserSet::btnQIRSSetClick() {
  const QString question = main_.LangText("Message78");
  const int answer = ShowMessageForm("\r\n" + question + "\r\n", main_.LangText("MessageButton01"),
                                     main_.LangText("MessageButton02"), QString(),
                                     static_cast<int>(question.size()) - 2, 3, 2, Qt::black);
  // Any answer but MessageNo goes on.
  if (answer == MessageNo) return;
  if (!SaveBoardTable()) return;

  main_.Run.AbortFlag = 0;
  btnQIRSSet->setEnabled(false);
  setEnabled(false);
  const QString sizeText = main_.LangText("LogMessage26");
  const QString bracket = main_.LangText("LogMessage45");
  for (int i = 0; i < main_.Run.BoardCount && i < Grid.boardRows(); ++i) {
    const BoardRecord record = Table()[static_cast<size_t>(i)];
    if (!record.Selected) continue;
    if (!OpenBoardLink(record)) {
      LogLinkFailure(record);
      continue;
    }
    const bool tcp = record.isTcp();
    const uint8_t addr = *record.frameAddress();
    // Payload: height, width, then the low byte of DivisionHeight; texts "02" and "08" give bytes
    // 2 and 8, as do texts that are not numbers.
    const int height = record.height().value_or(kDefaultHeight);
    const int width = record.width().value_or(kDefaultWidth);
    QByteArray payload;
    payload.append(static_cast<char>(height));
    payload.append(static_cast<char>(width));
    payload.append(static_cast<char>(main_.Settings.Main.DivisionHeight & 0xFF));
    const QString size = sizeText + "(" + QString::number(height) + " X " + QString::number(width) + ") ";
    // Only a board that answered the size command gets the reset; its answer is awaited for 500 ms
    // with ReplyReceived cleared first, and the reset line is logged whatever came back.
    if (main_.Link.SendDataWait(tcp, addr, false, CmdBoardSize, 0, payload)) {
      main_.AddCommLog(record.logPrefix(), size + sizeText + bracket + "OK]" + main_.Link.PacketLogText, Qt::black);
      main_.Link.SendCommandPacket(tcp, addr, CmdReset, 0);
      main_.Link.ReplyReceived = 0;
      main_.Run.AbortFlag = 0;
      main_.Link.WaitReply(kResetWaitMs);
      main_.AddCommLog(record.logPrefix(), main_.LangText("LogMessage27") + " " + main_.Link.PacketLogText,
                       Qt::black);
    } else {
      main_.AddCommLog(record.logPrefix(), size + bracket + "FAIL]" + main_.Link.PacketLogText, Qt::red);
    }
    // Each board's link is closed before the next one is opened, whether or not the size command
    // was answered.
    main_.CloseLink(tcp);
  }
  btnQIRSSet->setEnabled(true);
  setEnabled(true);
}
