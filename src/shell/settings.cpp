/*
 * Loads and saves the program's settings in an INI file through a single walk over every key. Each
 * walk function names a section's keys with their defaults. walkAll visits the sections in a fixed
 * order, and the Reader or Writer walker it gets turns each call into a read into the member, or
 * its default, or a write of the member. Order matters: User is walked before Main because its
 * ShowQiraAddress decides whether QiraAddress is read, and the DivPort defaults take the PortUse1
 * just read. Access values and writing() mark keys that only one direction touches.
 */
#include "shell/settings.h"

#include <QDateTime>
#include <QLocale>

#include "boardfiles/bitplanes.h"
#include "platform/inifile.h"
#include "platform/texttrim.h"

namespace {

// How one key is read and written.
enum class Access { ReadWrite, ReadOnly, WriteOnly };

// One pass over every key of the file, in the designed order. The same walk drives reading
// and writing, so the key list exists once.
class SettingsWalker {
 public:
  virtual ~SettingsWalker() = default;
  // Lets a walk function take a different path for reading and writing, as for QiraAddress,
  // QIDRType, Lang and the PLC section.
  virtual bool writing() const = 0;
  // def is used only when reading. A key marked ReadOnly is never written, and one marked
  // WriteOnly is never read.
  virtual void integer(const char* sec, const QString& key, int32_t& m, int32_t def, Access a = Access::ReadWrite) = 0;
  // The narrower kinds read a 32-bit integer and keep only its low bits; writing stores the
  // member's value.
  virtual void int8(const char* sec, const QString& key, int8_t& m, int32_t def) = 0;
  virtual void uint8(const char* sec, const QString& key, uint8_t& m, int32_t def) = 0;
  virtual void uint16(const char* sec, const QString& key, uint16_t& m, int32_t def) = 0;
  // Reads any nonzero value as 1 and writes 1 for any nonzero member.
  virtual void flag(const char* sec, const QString& key, uint8_t& m, int32_t def) = 0;
  // trimRightOnWrite makes the writer drop trailing blanks from the stored text; the member itself
  // keeps them.
  virtual void text(const char* sec, const QString& key, QString& m, const QString& def, Access a = Access::ReadWrite,
                    bool trimRightOnWrite = false) = 0;
  // No default is taken: an absent or unparsable key reads as 0, and writing does nothing.
  virtual void real(const char* sec, const QString& key, float& m) = 0;  // read only
};

QString num(int n) { return QString::number(n); }

void walkUser(SettingsWalker& w, UserSection& u) {
  const char* S = "USER";
  w.integer(S, "FlagMultiComm", u.FlagMultiComm, 0);
  w.flag(S, "FlagRedGrnReverse", u.FlagRedGrnReverse, 0);
  w.flag(S, "ShowFrmOutPort", u.ShowFrmOutPort, 0);
  w.flag(S, "ShowFormAni", u.ShowFormAni, 0);
  w.flag(S, "ShowQiraView", u.ShowQiraView, 1);
  w.flag(S, "FlagLimitHoriEffect", u.FlagLimitHoriEffect, 0);
  w.flag(S, "FlagLimitVertEffect", u.FlagLimitVertEffect, 0);
  w.integer(S, "LimitSchCnt", u.LimitSchCnt, 60);
  w.integer(S, "SvrMsgChkTime", u.SvrMsgChkTime, 20);
  w.integer(S, "SvrMsgMaxCnt", u.SvrMsgMaxCnt, 1);
  w.flag(S, "SvrCommErrMsg", u.SvrCommErrMsg, 1);
  w.integer(S, "SvrCommRepeat", u.SvrCommRepeat, 3);
  w.integer(S, "SvrCommOpenDly", u.SvrCommOpenDly, 25000);
  w.integer(S, "CommQIRAChangeDelay", u.CommQIRAChangeDelay, 200);
  w.flag(S, "ShowFormMeasure", u.ShowFormMeasure, 0);
  w.flag(S, "ShowFormServerCtl", u.ShowFormServerCtl, 0);
  w.integer(S, "CommDelayTime", u.CommDelayTime, 300);
  w.integer(S, "CommWaitingTime", u.CommWaitingTime, 3000);
  w.flag(S, "FlagReplyPacket", u.FlagReplyPacket, 0);
  w.flag(S, "FlagCrcPacket", u.FlagCrcPacket, 0);
  w.flag(S, "FlagDlePacket", u.FlagDlePacket, 0);
  w.flag(S, "FlagPacketLogView", u.FlagPacketLogView, 1);
  w.flag(S, "FlagChangeServerData", u.FlagChangeServerData, 0);
  w.flag(S, "FlagViewSchTime", u.FlagViewSchTime, 1);
  w.flag(S, "ShowQiraAddress", u.ShowQiraAddress, 1);
  // The keys map to FileTypeCount out of index order: MessageCount is [2], InfoFileCount is [3]
  // and MeasFileCount is [1].
  w.integer(S, "FileTypeCount", u.FileTypeCount[0], 5);
  w.integer(S, "MessageCount", u.FileTypeCount[2], 1);
  w.integer(S, "InfoFileCount", u.FileTypeCount[3], 3);
  w.integer(S, "MeasFileCount", u.FileTypeCount[1], 0);
  w.flag(S, "ShowIOState", u.ShowIOState, 0);
}

// Inputs only reading needs: appDir prefixes the default paths, now gives the timestamp defaults
// and systemLang.name the Lang default. walkAll sets showQiraAddress from the User section.
struct WalkContext {
  QString appDir;
  SystemLanguage systemLang;
  QDateTime now;
  bool showQiraAddress;
};

void walkMain(SettingsWalker& w, MainSection& m, const WalkContext& c) {
  const char* S = "Main";
  const QString& A = c.appDir;
  w.text(S, "PortUse1", m.PortUse1, "COM1");
  w.int8(S, "BaudRate1", m.BaudRate1, 6);
  w.int8(S, "DTR1", m.DTR1, 0);
  w.int8(S, "RTS1", m.RTS1, 0);
  w.flag(S, "Direct", m.Direct, 1);
  w.text(S, "LastSchName", m.LastSchName, A + "Data/Sch/Orvel.sch");
  w.flag(S, "ReceiveAuto", m.ReceiveAuto, 0);
  w.integer(S, "ReceiveKind", m.ReceiveKind, 2);
  // ReplaceUnusableBoardSize falls back to these same default constants.
  w.integer(S, "ModuleWidth", m.ModuleWidth, kDefaultModuleWidth);
  w.integer(S, "ModuleHeight", m.ModuleHeight, kDefaultModuleHeight);
  w.integer(S, "DivisionHeight", m.DivisionHeight, 1);
  w.integer(S, "DisplayType", m.DisplayType, 15);
  w.text(S, "IPAddress", m.IPAddress, "127.0.0.1");
  w.integer(S, "IPPort", m.IPPort, 5000);
  w.integer(S, "ServerPort", m.ServerPort, 5000);
  w.text(S, "ServerAllowIP", m.ServerAllowIP, "127.0.0.1");
  w.flag(S, "DDNS", m.DDNS, 0);
  w.flag(S, "ComKind", m.ComKind, 0);
  // The address is taken from the file only while its box is shown.
  if (w.writing() || c.showQiraAddress)
    w.integer(S, "QiraAddress", m.QiraAddress, 0);
  else
    m.QiraAddress = 0;
  w.text(S, "LastMultiFile", m.LastMultiFile, A + "Sys/default.ssf");
  w.text(S, "LastSignBoardName", m.LastSignBoardName, "SignBoard01");
  w.text(S, "LastPathFile", m.LastPathFile, A + "Sys/default.spf");
  w.text(S, "LastPathServerFile", m.LastPathServerFile, A + "Sys/");
  w.text(S, "LastTotSchName", m.LastTotSchName, A + "Data/Sch/Orvel.sch", Access::ReadOnly);
  w.text(S, "DataFile", m.DataFile, A + "Sys/text.txt");
  w.text(S, "OldDataFile", m.OldDataFile, A + "Sys/text.txt");
  // The same yyyyMMddhhmmss text of now is the default for all ten keys, named DataTime, then
  // DataTime2 to DataTime10.
  const QString stamp = c.now.toString("yyyyMMddhhmmss");
  for (int i = 0; i < 10; ++i) w.text(S, i == 0 ? QString("DataTime") : "DataTime" + num(i + 1), m.DataTime[i], stamp);
  w.integer(S, "LogLife", m.LogLife, 7);
  w.flag(S, "LogAutoSave", m.LogAutoSave, 1);
  w.integer(S, "LogFileCnt", m.LogFileCnt, 1);
  w.text(S, "OldLogDate", m.OldLogDate, c.now.toString("yyyyMMdd"));
  w.integer(S, "ComCloseTotal", m.ComCloseTotal, 10);
  w.integer(S, "ProtocolKind", m.ProtocolKind, 0);
  w.integer(S, "ReceiveData", m.ReceiveData, 1);
  w.flag(S, "ShowInfomation", m.ShowInfomation, 1);
  w.integer(S, "PacketKind", m.PacketKind, 1);
  w.integer(S, "ServerDataSetup", m.ServerDataSetup, 1);
  w.flag(S, "AutoBright", m.AutoBright, 0);
  w.integer(S, "FormWidth", m.FormWidth, 2);
  w.flag(S, "ShowImageText", m.ShowImageText, 1);
  // ReadOnly keys such as this one, HomePage, Email, SvrCommReset and LastTotSchName are loaded
  // but left out when writing.
  w.integer(S, "SendInforImage", m.SendInforImage, 0, Access::ReadOnly);
  w.text(S, "HomePage", m.HomePage, "https://www.orvelkam.example/", Access::ReadOnly);
  w.text(S, "Email", m.Email, "mailto:", Access::ReadOnly);
  w.flag(S, "ShowHomePage", m.ShowHomePage, 0);
  w.flag(S, "RS485", m.RS485, 0);
  w.flag(S, "Baseball", m.Baseball, 0);
  w.integer(S, "SvrCommReset", m.SvrCommReset, 216000, Access::ReadOnly);
  w.text(S, "BlockImageFileName", m.BlockImageFileName[0], A + "Data/Sch/BlockImg.ov1");
  w.text(S, "BlockAniFileName", m.BlockImageFileName[1], A + "Data/Sch/BlockAni.ov2");
  w.text(S, "InforImageFileName", m.BlockImageFileName[2], A + "Data/Sch/InforImg.ov3");
  w.text(S, "ASCIIFontFileName", m.ASCIIFontFileName[0], A + "Sys/Font/ZMV-ENG08x16-Gothic.fnt");
  w.text(S, "KORFontFileName", m.ASCIIFontFileName[1], A + "Sys/Font/ZMV-KOR16x16-Roman.fnt");
  w.text(S, "UserFontFileName", m.ASCIIFontFileName[2], A + "Sys/Font/ZMV-USER16x16-NUM.fnt");
  w.text(S, "ASCII2FontFileName", m.ASCIIFontFileName[3], A + "Sys/Font/ZMV-ENG16x32-Gothic.fnt");
  w.text(S, "User2FontFileName", m.ASCIIFontFileName[4], A + "Sys/Font/ZMV-USER32x32-NUM.fnt");
  w.flag(S, "ExtensionFont", m.ExtensionFont, 0);
  w.integer(S, "PNIndex", m.PNIndex, 0);
  w.text(S, "PValue1", m.PValue1, "0");
  w.text(S, "PValue2", m.PValue2, "0");
  w.text(S, "NValue1", m.NValue1, "0");
  w.text(S, "NValue2", m.NValue2, "0");
  w.text(S, "ONValue1", m.ONValue1, "0");
  w.text(S, "ONValue2", m.ONValue2, "0");
  w.text(S, "OFFValue1", m.OFFValue1, "0");
  w.text(S, "OFFValue2", m.OFFValue2, "0");
  // Every run starts with board model 1; the member is written, never read.
  if (w.writing())
    w.integer(S, "QIDRType", m.QIDRType, 1, Access::WriteOnly);
  else
    m.QIDRType = 1;
  w.flag(S, "GPS", m.GPS, 0);
  w.flag(S, "Glintrax", m.Glintrax, 0);
  w.flag(S, "External", m.External, 0);
  w.integer(S, "AddrStartNo", m.AddrStartNo, 1);
  // When writing, Lang is placed here in the key order. When reading, it is read last, with the
  // system language's name as its default.
  if (w.writing()) w.text(S, "Lang", m.Lang, QString());
  // The divided screens' links default to the single board's port just read.
  const QString portDefault = m.PortUse1;
  for (int i = 0; i < 4; ++i) w.text(S, "DivPort" + num(i + 1), m.DivPort1[i], portDefault);
  for (int i = 0; i < 4; ++i) w.integer(S, "DivHeight" + num(i + 1), m.DivHeight1[i], 4);
  w.integer(S, "DivCount", m.DivCount, 0);
  w.text(S, "PictureEditor", m.PictureEditor, QString());
  if (!w.writing()) w.text(S, "Lang", m.Lang, c.systemLang.name);
}

// DDayYear, DDayMonth and DDayDay feed bytes 46..48 of the parameter block. The year's default of
// 0 makes that block use the current year instead.
void walkDDay(SettingsWalker& w, DDaySection& d) {
  const char* S = "D-Day";
  w.integer(S, "DayX1", d.DayX1, 3);
  w.integer(S, "DayY1", d.DayY1, 0);
  w.integer(S, "DayX2", d.DayX2, 2);
  w.integer(S, "DayY2", d.DayY2, 1);
  w.int8(S, "DayColor1", d.DayColor1, 2);
  w.int8(S, "DayColor2", d.DayColor2, 2);
  w.integer(S, "TimeX1", d.TimeX1, 3);
  w.integer(S, "TimeY1", d.TimeY1, 0);
  w.integer(S, "TimeX2", d.TimeX2, 0);
  w.integer(S, "TimeY2", d.TimeY2, 0);
  w.int8(S, "TimeColor1", d.TimeColor1, 2);
  w.int8(S, "TimeColor2", d.TimeColor2, 2);
  w.integer(S, "DDayX1", d.DDayX1, 0);
  w.integer(S, "DDayY1", d.DDayY1, 1);
  w.integer(S, "DDayX2", d.DDayX2, 0);
  w.integer(S, "DDayY2", d.DDayY2, 0);
  w.int8(S, "DDayColor1", d.DDayColor1, 3);
  w.int8(S, "DDayColor2", d.DDayColor2, 3);
  w.integer(S, "DDayYear", d.DDayYear, 0);
  w.integer(S, "DDayMonth", d.DDayMonth, 0);
  w.integer(S, "DDayDay", d.DDayDay, 0);
}

// The keys are the name plus a dotted field, e.g. "EndTime.Minute". A read keeps the low 16 bits
// of the value.
void walkPowerTime(SettingsWalker& w, const char* S, const QString& name, PowerTime& t) {
  // Absent keys leave the member as it was.
  w.uint16(S, name + ".Month", t.Month, t.Month);
  w.uint16(S, name + ".Day", t.Day, t.Day);
  w.uint16(S, name + ".WeekDay", t.WeekDay, t.WeekDay);
  w.uint16(S, name + ".Hour", t.Hour, t.Hour);
  w.uint16(S, name + ".Minute", t.Minute, t.Minute);
}

// Option, like the power times, defaults to its own current value. Day and the start and end hours
// and minutes feed bytes 41..45 of the parameter block.
void walkTime(SettingsWalker& w, TimeSection& t) {
  const char* S = "Time";
  w.uint8(S, "Day", t.Day, 0);
  w.flag(S, "PowerBoot", t.PowerBoot, 1);
  w.int8(S, "Option", t.Option, t.Option);
  walkPowerTime(w, S, "StartTime", t.StartTime);
  walkPowerTime(w, S, "EndTime", t.EndTime);
}

// There are three layouts, each with six code, colour and count entries per line. The key appends
// the layout number and then the entry number, so layout 2's third FirstCode is FirstCode23.
void walkTimeSet(SettingsWalker& w, TimeSetSection& t) {
  const char* S = "TimeSet";
  w.integer(S, "TimeType", t.TimeType, 0);
  for (int n = 1; n <= 3; ++n) {
    InfoLayoutSettings& l = t.Layout[n - 1];
    const QString N = num(n);
    w.flag(S, "FirstLine" + N, l.FirstLine, 1);
    w.flag(S, "SecondLine" + N, l.SecondLine, 1);
    w.integer(S, "Analog" + N, l.Analog, 0);
    w.integer(S, "AnalogXPos" + N, l.AnalogXPos, 0);
    w.integer(S, "FirstFont" + N, l.FirstFont, 1);
    w.integer(S, "FirstXPos" + N, l.FirstXPos, 0);
    w.integer(S, "FirstYPos" + N, l.FirstYPos, 0);
    for (int k = 0; k < 6; ++k) {
      const QString NK = N + num(k + 1);
      w.integer(S, "FirstCode" + NK, l.FirstCode[k], 0);
      w.integer(S, "FirstColor" + NK, l.FirstColor[k], 0);
      w.integer(S, "FirstCount" + NK, l.FirstCount[k], 0);
    }
    w.integer(S, "SecondFont" + N, l.SecondFont, 1);
    w.integer(S, "SecondXPos" + N, l.SecondXPos, 0);
    w.integer(S, "SecondYPos" + N, l.SecondYPos, 0);
    for (int k = 0; k < 6; ++k) {
      const QString NK = N + num(k + 1);
      w.integer(S, "SecondCode" + NK, l.SecondCode[k], 0);
      w.integer(S, "SecondColor" + NK, l.SecondColor[k], 0);
      w.integer(S, "SecondCount" + NK, l.SecondCount[k], 0);
    }
  }
}

// LevelTimeByte reads the btTime defaults as hexadecimal, so "6", "10", "18" and "22" give the
// same bytes as kLevelTimeDefaults. BrightR, BrightG and EffectSpeed are not among the brightness
// schedule bytes.
void walkBright(SettingsWalker& w, BrightSection& b) {
  const char* S = "Bright";
  w.integer(S, "Bright1", b.Bright1, 100);
  w.integer(S, "Bright2", b.Bright2, 100);
  w.integer(S, "Bright3", b.Bright3, 100);
  w.integer(S, "Bright4", b.Bright4, 100);
  w.integer(S, "BrightR", b.BrightR, 100);
  w.integer(S, "BrightG", b.BrightG, 100);
  w.text(S, "btTime1", b.btTime1, "6");
  w.text(S, "btTime2", b.btTime2, "10");
  w.text(S, "btTime3", b.btTime3, "18");
  w.text(S, "btTime4", b.btTime4, "22");
  w.flag(S, "BrightnessAuto", b.BrightnessAuto, 0);
  w.integer(S, "CDSMin", b.CDSMin, 30);
  w.integer(S, "CDSMax", b.CDSMax, 220);
  w.integer(S, "BrightLow", b.BrightLow, 12);
  w.integer(S, "BrightHigh", b.BrightHigh, 87);
  w.integer(S, "EffectSpeed", b.EffectSpeed, 2);
}

void walkEntInfo(SettingsWalker& w, EntInfoSection& e) {
  const char* S = "EntInfo";
  const Access RW = Access::ReadWrite;
  w.integer(S, "TabKind", e.TabKind, 1);
  w.integer(S, "YScreen", e.YScreen, 0);
  w.integer(S, "DisEffect", e.DisEffect, 1);
  w.integer(S, "BGImage", e.BGImage, 0);
  w.text(S, "DisplayCnt", e.DisplayCnt, "3");
  w.integer(S, "FontSize1", e.FontSize1, 1);
  w.integer(S, "FontSize2", e.FontSize2, 1);
  w.integer(S, "FontSize3", e.FontSize3, 1);
  w.integer(S, "DispKind", e.DispKind, 1);
  w.integer(S, "Vriable", e.Vriable, 0);
  w.integer(S, "LModuleCnt", e.LModuleCnt, 0);
  w.integer(S, "LImageData", e.LImageData, 0);
  w.integer(S, "RImageData", e.RImageData, 0);
  w.integer(S, "CodeIndex", e.CodeIndex, 0);
  w.integer(S, "FrameLREffect", e.FrameLREffect, 6);
  w.integer(S, "FrameMEffect", e.FrameMEffect, 6);
  w.text(S, "FrameSpeed", e.FrameSpeed, "20");
  w.text(S, "FrameDelay", e.FrameDelay, "2");
  w.integer(S, "YStartNum", e.YStartNum, 0);
  // The entry text and colour strings are stored without trailing blanks; EntUserFont below is
  // only read.
  w.text(S, "EntData", e.EntData, "123456789012345678901234", RW, true);
  w.text(S, "EntColor", e.EntColor, "333333333333333333333333", RW, true);
  w.flag(S, "Block", e.Block, 0);
  w.integer(S, "YScreen2", e.YScreen2, 0);
  w.integer(S, "BGImage2", e.BGImage2, 0);
  w.integer(S, "FlahSave2", e.FlahSave2, 0);
  w.integer(S, "FontSize21", e.FontSize21, 1);
  w.integer(S, "FontSize22", e.FontSize22, 1);
  w.integer(S, "FontSize23", e.FontSize23, 0);
  w.integer(S, "DispKind2", e.DispKind2, 1);
  w.integer(S, "Vriable2", e.Vriable2, 0);
  w.integer(S, "LModuleCnt2", e.LModuleCnt2, 0);
  w.integer(S, "UserFontPos2", e.UserFontPos2, 0);
  w.integer(S, "UserFontColor2", e.UserFontColor2, 0);
  w.integer(S, "CodeIndex2", e.CodeIndex2, 0);
  w.integer(S, "FrameDEffect2", e.FrameDEffect2, 6);
  w.integer(S, "FrameMEffect2", e.FrameMEffect2, 6);
  w.text(S, "FrameSpeed2", e.FrameSpeed2, "20");
  w.text(S, "FrameDelay2", e.FrameDelay2, "2");
  w.integer(S, "YStartNum2", e.YStartNum2, 0);
  w.text(S, "EntData2", e.EntData2, "12345678901234567890", RW, true);
  w.text(S, "EntColor2", e.EntColor2, "33333333333333333333", RW, true);
  w.flag(S, "Block2", e.Block2, 0);
  w.flag(S, "SaveControl", e.SaveControl, 0);
  w.text(S, "EntUserFont", e.EntUserFont, "e000e001e002e003", Access::ReadOnly);
  w.integer(S, "emgLeftModule", e.emgLeftModule, 0);
  w.integer(S, "emgRightModule", e.emgRightModule, 0);
}

// Five address and length pairs fill Values in turn: PLCAddr1 goes to 0, PLCLen1 to 1, and
// PLCAddr5 to 8. walkAll calls this only when reading.
void walkPlc(SettingsWalker& w, PlcSection& p) {
  for (int i = 0; i < 5; ++i) {
    w.text("PLC", "PLCAddr" + num(i + 1), p.Values[2 * i], "00", Access::ReadOnly);
    w.text("PLC", "PLCLen" + num(i + 1), p.Values[2 * i + 1], "00", Access::ReadOnly);
  }
}

// Eight rows of three fields. Only the first field of rows 1..4 has non-zero position and colour
// defaults and the data default "1234567890". Row 8's first field defaults to "0", and every other
// data default is empty.
void walkMsgInfo(SettingsWalker& w, MsgInfoSection& m) {
  const char* S = "MsgInfo";
  for (int n = 1; n <= 8; ++n) {
    MeasurementRowSettings& r = m.Row[n - 1];
    w.flag(S, "MICheck" + num(n), r.MICheck, 1);
    for (int k = 1; k <= 3; ++k) {
      MeasurementField& f = r.Field[k - 1];
      const bool firstOfUpperRows = k == 1 && n <= 4;
      const QString p = "MI" + num(n);
      const QString K = num(k);
      w.integer(S, p + "Font" + K, f.Font, 2);
      w.integer(S, p + "XPos" + K, f.XPos, firstOfUpperRows ? 6 : 0);
      w.integer(S, p + "YPos" + K, f.YPos, firstOfUpperRows ? 2 : 0);
      w.integer(S, p + "Color" + K, f.Color, firstOfUpperRows ? 1 : 0);
      QString def;
      if (firstOfUpperRows) def = "1234567890";
      else if (k == 1 && n == 8) def = "0";
      w.text(S, p + "Data" + K, f.Data, def);
    }
  }
  for (int i = 0; i < 4; ++i) {
    // FloatLimit holds MaxValueN at index 2(N-1) and MinValueN right after it. These keys are only
    // read, as is the integer pair for 5 and 6.
    w.real(S, "MaxValue" + num(i + 1), m.FloatLimit[2 * i]);
    w.real(S, "MinValue" + num(i + 1), m.FloatLimit[2 * i + 1]);
  }
  w.integer(S, "MaxValue5", m.IntLimit[0], 0, Access::ReadOnly);
  w.integer(S, "MinValue5", m.IntLimit[1], 0, Access::ReadOnly);
  w.integer(S, "MaxValue6", m.IntLimit[2], 0, Access::ReadOnly);
  w.integer(S, "MinValue6", m.IntLimit[3], 0, Access::ReadOnly);
}

// The context is copied so showQiraAddress can come from the User section just walked. When
// reading, that value was loaded from the same file one step earlier and replaces whatever
// ReadSettings passed.
void walkAll(SettingsWalker& w, MainSettings& s, const WalkContext& c) {
  walkUser(w, s.User);
  WalkContext ctx = c;
  ctx.showQiraAddress = s.User.ShowQiraAddress != 0;
  walkMain(w, s.Main, ctx);
  walkDDay(w, s.DDay);
  walkTime(w, s.Time);
  walkTimeSet(w, s.TimeSet);
  walkBright(w, s.Bright);
  walkEntInfo(w, s.EntInfo);
  if (!w.writing()) walkPlc(w, s.PLC);
  walkMsgInfo(w, s.MsgInfo);
}

// IniFile's read calls apply each key's default when the file lacks the key; WriteOnly keys are
// skipped.
class Reader final : public SettingsWalker {
 public:
  explicit Reader(const IniFile& ini) : ini_(ini) {}
  bool writing() const override { return false; }
  void integer(const char* sec, const QString& key, int32_t& m, int32_t def, Access a) override {
    if (a == Access::WriteOnly) return;
    m = ini_.readInteger(sec, key, def);
  }
  void int8(const char* sec, const QString& key, int8_t& m, int32_t def) override {
    // The low byte is reinterpreted as signed, so 200 gives -56 and 300 gives 44.
    m = static_cast<int8_t>(static_cast<uint8_t>(ini_.readInteger(sec, key, def) & 0xFF));
  }
  void uint8(const char* sec, const QString& key, uint8_t& m, int32_t def) override {
    m = static_cast<uint8_t>(ini_.readInteger(sec, key, def) & 0xFF);
  }
  void uint16(const char* sec, const QString& key, uint16_t& m, int32_t def) override {
    m = static_cast<uint16_t>(ini_.readInteger(sec, key, def) & 0xFFFF);
  }
  void flag(const char* sec, const QString& key, uint8_t& m, int32_t def) override {
    m = ini_.readInteger(sec, key, def) != 0 ? 1 : 0;
  }
  void text(const char* sec, const QString& key, QString& m, const QString& def, Access a, bool) override {
    if (a == Access::WriteOnly) return;
    m = ini_.readString(sec, key, def);
  }
  // The member is cleared first, so an absent or unparsable value leaves 0. The C locale makes '.'
  // the decimal separator whatever the system locale is.
  void real(const char* sec, const QString& key, float& m) override {
    m = 0;
    auto raw = ini_.readRaw(sec, key);
    if (!raw) return;
    bool ok = false;
    float v = QLocale::c().toFloat(QString::fromLatin1(raw->trimmed()), &ok);
    if (ok) m = v;
  }

 private:
  const IniFile& ini_;
};

// Ignores defaults and ReadOnly keys. ok and error keep only the first failed string write, as
// "[section] key: reason"; later failures do not replace it.
class Writer final : public SettingsWalker {
 public:
  explicit Writer(IniFile& ini) : ini_(ini) {}
  bool writing() const override { return true; }
  bool ok = true;
  QString error;
  void integer(const char* sec, const QString& key, int32_t& m, int32_t, Access a) override {
    if (a == Access::ReadOnly) return;
    ini_.writeInteger(sec, key, m);
  }
  void int8(const char* sec, const QString& key, int8_t& m, int32_t) override { ini_.writeInteger(sec, key, m); }
  void uint8(const char* sec, const QString& key, uint8_t& m, int32_t) override { ini_.writeInteger(sec, key, m); }
  void uint16(const char* sec, const QString& key, uint16_t& m, int32_t) override { ini_.writeInteger(sec, key, m); }
  void flag(const char* sec, const QString& key, uint8_t& m, int32_t) override {
    ini_.writeInteger(sec, key, m != 0 ? 1 : 0);
  }
  void text(const char* sec, const QString& key, QString& m, const QString&, Access a, bool trimRight) override {
    if (a == Access::ReadOnly) return;
    const QString v = trimRight ? TrimRightBlanks(m) : m;
    QString why;
    if (!ini_.writeString(sec, key, v, &why) && ok) {
      ok = false;
      error = QStringLiteral("[%1] %2: %3").arg(QLatin1String(sec), key, why);
    }
  }
  // Float limits are never written.
  void real(const char*, const QString&, float&) override {}

 private:
  IniFile& ini_;
};

}  // namespace

// Takes the first non-empty value of LC_ALL, LC_MESSAGES and LANG and looks only at its first two
// letters, lowercased. "ko_KR.UTF-8" gives korea, 129; an unset or unlisted locale gives english,
// 1.
SystemLanguage SystemDefaultLanguage() {
  QString locale = qEnvironmentVariable("LC_ALL");
  if (locale.isEmpty()) locale = qEnvironmentVariable("LC_MESSAGES");
  if (locale.isEmpty()) locale = qEnvironmentVariable("LANG");
  const QString lang = locale.left(2).toLower();
  if (lang == "ko") return {"korea", 129};
  if (lang == "ja") return {"japan", 128};
  if (lang == "zh") return {"china", 134};
  if (lang == "ar") return {"arap", 1};
  return {"english", 1};
}

// Each walked member ends up with the file's value or its default. Time.Option and the power-time
// fields default to their current value, so they keep it when the key is absent.
void ReadSettings(const IniFile& ini, MainSettings& s, const QString& appDir, const SystemLanguage& lang,
                  const QDateTime& now) {
  Reader r(ini);
  walkAll(r, s, WalkContext{appDir, lang, now, true});
}

// Writer never assigns to members, so the const_cast leaves s as given. The empty context is
// enough because writing ignores defaults and walkAll sets showQiraAddress itself. *error is set
// only on failure.
bool WriteSettings(IniFile& ini, const MainSettings& s, QString* error) {
  Writer w(ini);
  walkAll(w, const_cast<MainSettings&>(s), WalkContext{});
  if (!w.ok && error) *error = w.error;
  return w.ok;
}

// Each side must be 1..255, and their product, taken in 64 bits, at most kMaxPlaneModules. A
// usable size returns an empty string. Otherwise both sides are reset together and a note naming
// the old size is returned; for example, 300 x 2 fails the side check.
QString ReplaceUnusableBoardSize(MainSection& m) {
  const auto side = [](int32_t n) { return n >= 1 && n <= 255; };
  if (side(m.ModuleWidth) && side(m.ModuleHeight) && int64_t(m.ModuleWidth) * m.ModuleHeight <= kMaxPlaneModules)
    return {};
  const QString note = QStringLiteral("The board size %1 x %2 (width x height) in the settings cannot be used "
                                      "(1 to 255 modules a side, at most %3 modules): %4 x %5 is used instead.")
                           .arg(m.ModuleWidth)
                           .arg(m.ModuleHeight)
                           .arg(kMaxPlaneModules)
                           .arg(kDefaultModuleWidth)
                           .arg(kDefaultModuleHeight);
  m.ModuleWidth = kDefaultModuleWidth;
  m.ModuleHeight = kDefaultModuleHeight;
  return note;
}
