// The board parameter file PARAM000.OVL, the main window's ParamBlock on the memory card.
#include "platform/localclock.h"
#include "shell/paramblock.h"
#include "shell/tformmain.h"

// mode 0 (and any mode but 1..3): read the existing file into ParamBlock; 1: build ParamBlock
// from the settings with today's date and write a new file; 2: the same with the D-Day date;
// 3: write ParamBlock unchanged over the existing file. Returns 1 on success, 0 on failure,
// which is also put into the communication log.
int TFormMain::AccessParamFile(const QString& path, int mode) {
  QString error;
  bool ok;
  switch (mode) {
    case 1:
    case 2:
      ok = BuildParamFile(path, ParamBlock, Settings, mode == 1 ? ParamDate::Today : ParamDate::DDay,
                          LocalClock::Now().date(), &error);
      break;
    case 3:
      ok = RewriteParamFile(path, ParamBlock, &error);
      break;
    default:
      ok = ReadParamFile(path, ParamBlock, &error);
      break;
  }
  if (!ok) {
    const QString action = (mode >= 1 && mode <= 3) ? QStringLiteral("written") : QStringLiteral("read");
    AddCommLog(QString(), QStringLiteral("Parameter file %1 not %2: %3 [FAIL]").arg(path, action, error), Qt::red);
  }
  return ok ? 1 : 0;
}

static_assert(std::is_same_v<decltype(TFormMain::ParamBlock), ParamBytes>, "ParamBlock is the 196-byte block");
