#pragma once
// The main settings file's members: one member per key, named after its key, grouped by
// section. Numbered key families are arrays named after the family's first key.
// Texts are held as Unicode and written in code page 949.
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

struct UserSection {
  int32_t FlagMultiComm = 0;
  uint8_t FlagRedGrnReverse = 0;
  uint8_t ShowFrmOutPort = 0;
  uint8_t ShowFormAni = 0;
  uint8_t ShowQiraView = 0;
  uint8_t FlagLimitHoriEffect = 0;
  uint8_t FlagLimitVertEffect = 0;
  int32_t LimitSchCnt = 0;
  int32_t SvrMsgChkTime = 0;
  int32_t SvrMsgMaxCnt = 0;
  uint8_t SvrCommErrMsg = 0;
  int32_t SvrCommRepeat = 0;
  int32_t SvrCommOpenDly = 0;
  int32_t CommQIRAChangeDelay = 0;
  uint8_t ShowFormMeasure = 0;
  uint8_t ShowFormServerCtl = 0;
  int32_t CommDelayTime = 0;
  int32_t CommWaitingTime = 0;
  uint8_t FlagReplyPacket = 0;
  uint8_t FlagCrcPacket = 0;
  uint8_t FlagDlePacket = 0;
  uint8_t FlagPacketLogView = 0;
  uint8_t FlagChangeServerData = 0;
  uint8_t FlagViewSchTime = 0;
  uint8_t ShowQiraAddress = 0;
  // FileTypeCount, MeasFileCount, MessageCount, InfoFileCount
  std::array<int32_t, 4> FileTypeCount{};
  uint8_t ShowIOState = 0;
};

struct MainSection {
  QString PortUse1;
  int8_t BaudRate1 = 0;
  int8_t DTR1 = 0;
  int8_t RTS1 = 0;
  uint8_t Direct = 0;
  QString LastSchName;
  uint8_t ReceiveAuto = 0;
  int32_t ReceiveKind = 0;
  int32_t ModuleWidth = 0;
  int32_t ModuleHeight = 0;
  int32_t DivisionHeight = 0;
  int32_t DisplayType = 0;
  QString IPAddress;
  int32_t IPPort = 0;
  int32_t ServerPort = 0;
  QString ServerAllowIP;  // the relay's clients: a comma-separated list of addresses
  uint8_t DDNS = 0;
  uint8_t ComKind = 0;
  int32_t QiraAddress = 0;
  QString LastMultiFile;
  QString LastSignBoardName;
  QString LastPathFile;
  QString LastPathServerFile;
  QString LastTotSchName;
  QString DataFile;
  QString OldDataFile;
  std::array<QString, 10> DataTime;  // DataTime, DataTime2 .. DataTime10
  int32_t LogLife = 0;
  uint8_t LogAutoSave = 0;
  int32_t LogFileCnt = 0;
  QString OldLogDate;
  int32_t ComCloseTotal = 0;
  int32_t ProtocolKind = 0;
  int32_t ReceiveData = 0;
  uint8_t ShowInfomation = 0;
  int32_t PacketKind = 0;
  int32_t ServerDataSetup = 0;
  uint8_t AutoBright = 0;
  int32_t FormWidth = 0;
  uint8_t ShowImageText = 0;
  int32_t SendInforImage = 0;
  QString HomePage;
  QString Email;
  uint8_t ShowHomePage = 0;
  uint8_t RS485 = 0;
  uint8_t Baseball = 0;
  int32_t SvrCommReset = 0;
  // BlockImageFileName, BlockAniFileName, InforImageFileName
  std::array<QString, 3> BlockImageFileName;
  // ASCIIFontFileName, KORFontFileName, UserFontFileName, ASCII2FontFileName, User2FontFileName
  std::array<QString, 5> ASCIIFontFileName;
  uint8_t ExtensionFont = 0;
  int32_t PNIndex = 0;
  QString PValue1, PValue2, NValue1, NValue2, ONValue1, ONValue2, OFFValue1, OFFValue2;
  int32_t QIDRType = 0;
  uint8_t GPS = 0;
  uint8_t Glintrax = 0;
  uint8_t External = 0;
  int32_t AddrStartNo = 0;
  std::array<QString, 4> DivPort1;
  std::array<int32_t, 4> DivHeight1{};
  int32_t DivCount = 0;
  QString Lang;
  // The program that edits pictures (one argument: the picture's path); empty: the desktop's
  // default application for the picture.
  QString PictureEditor;
};

struct DDaySection {
  int32_t DayX1 = 0, DayY1 = 0, DayX2 = 0, DayY2 = 0;
  int8_t DayColor1 = 0, DayColor2 = 0;
  int32_t TimeX1 = 0, TimeY1 = 0, TimeX2 = 0, TimeY2 = 0;
  int8_t TimeColor1 = 0, TimeColor2 = 0;
  int32_t DDayX1 = 0, DDayY1 = 0, DDayX2 = 0, DDayY2 = 0;
  int8_t DDayColor1 = 0, DDayColor2 = 0;
  int32_t DDayYear = 0, DDayMonth = 0, DDayDay = 0;
};

struct PowerTime {
  uint16_t Month = 0, Day = 0, WeekDay = 0, Hour = 0, Minute = 0;
};

struct TimeSection {
  uint8_t Day = 0;
  uint8_t PowerBoot = 0;
  int8_t Option = 0;
  PowerTime StartTime;
  PowerTime EndTime;
};

// One information-text layout (keys FirstLine<n> .. SecondCount<n>6).
struct InfoLayoutSettings {
  uint8_t FirstLine = 0;
  uint8_t SecondLine = 0;
  int32_t Analog = 0;
  int32_t AnalogXPos = 0;
  int32_t FirstFont = 0;
  int32_t FirstXPos = 0;
  int32_t FirstYPos = 0;
  std::array<int32_t, 6> FirstCode{}, FirstColor{}, FirstCount{};
  int32_t SecondFont = 0;
  int32_t SecondXPos = 0;
  int32_t SecondYPos = 0;
  std::array<int32_t, 6> SecondCode{}, SecondColor{}, SecondCount{};
};

struct TimeSetSection {
  int32_t TimeType = 0;
  std::array<InfoLayoutSettings, 3> Layout;
};

struct BrightSection {
  int32_t Bright1 = 0, Bright2 = 0, Bright3 = 0, Bright4 = 0;
  int32_t BrightR = 0, BrightG = 0;
  QString btTime1, btTime2, btTime3, btTime4;
  uint8_t BrightnessAuto = 0;
  int32_t CDSMin = 0, CDSMax = 0, BrightLow = 0, BrightHigh = 0, EffectSpeed = 0;
};

struct EntInfoSection {
  int32_t TabKind = 0, YScreen = 0, DisEffect = 0, BGImage = 0;
  QString DisplayCnt;
  int32_t FontSize1 = 0, FontSize2 = 0, FontSize3 = 0;
  int32_t DispKind = 0, Vriable = 0, LModuleCnt = 0, LImageData = 0, RImageData = 0, CodeIndex = 0;
  int32_t FrameLREffect = 0, FrameMEffect = 0;
  QString FrameSpeed, FrameDelay;
  int32_t YStartNum = 0;
  QString EntData, EntColor;
  uint8_t Block = 0;
  int32_t YScreen2 = 0, BGImage2 = 0, FlahSave2 = 0;
  int32_t FontSize21 = 0, FontSize22 = 0, FontSize23 = 0;
  int32_t DispKind2 = 0, Vriable2 = 0, LModuleCnt2 = 0, UserFontPos2 = 0, UserFontColor2 = 0, CodeIndex2 = 0;
  int32_t FrameDEffect2 = 0, FrameMEffect2 = 0;
  QString FrameSpeed2, FrameDelay2;
  int32_t YStartNum2 = 0;
  QString EntData2, EntColor2;
  uint8_t Block2 = 0;
  uint8_t SaveControl = 0;
  QString EntUserFont;
  int32_t emgLeftModule = 0, emgRightModule = 0;
};

struct PlcSection {
  // PLCAddr1, PLCLen1, PLCAddr2, PLCLen2, ... PLCAddr5, PLCLen5
  std::array<QString, 10> Values;
};

struct MeasurementField {
  int32_t Font = 0, XPos = 0, YPos = 0, Color = 0;
  QString Data;
};

struct MeasurementRowSettings {
  uint8_t MICheck = 0;
  std::array<MeasurementField, 3> Field;
};

struct MsgInfoSection {
  std::array<MeasurementRowSettings, 8> Row;
  // MaxValue1, MinValue1 .. MaxValue4, MinValue4
  std::array<float, 8> FloatLimit{};
  // MaxValue5, MinValue5, MaxValue6, MinValue6
  std::array<int32_t, 4> IntLimit{};
};

struct MainSettings {
  UserSection User;
  MainSection Main;
  DDaySection DDay;
  TimeSection Time;
  TimeSetSection TimeSet;
  BrightSection Bright;
  EntInfoSection EntInfo;
  PlcSection PLC;
  MsgInfoSection MsgInfo;
};

// The language the system asks for, as the settings know it: a language-file name and
// the character set the schedule grid's font takes.
struct SystemLanguage {
  QString name;
  int charset;
};
// From LC_ALL / LC_MESSAGES / LANG: Korean "korea" (129), Japanese "japan" (128),
// Chinese "china" (134), Arabic "arap" (1), anything else "english" (1).
SystemLanguage SystemDefaultLanguage();

class IniFile;

// Reads every key into its member, with the built-in default for every absent or malformed key.
// appDir ends with "/"; now gives the date defaults.
void ReadSettings(const IniFile& ini, MainSettings& s, const QString& appDir, const SystemLanguage& lang,
                  const QDateTime& now);
// Writes every written key in the designed order. Fails when a text cannot be written in
// code page 949 (the key keeps its old line; *error says which).
bool WriteSettings(IniFile& ini, const MainSettings& s, QString* error = nullptr);

// The board size a new settings file starts with (modules).
inline constexpr int kDefaultModuleWidth = 6;
inline constexpr int kDefaultModuleHeight = 2;
// A board size outside 1 to 255 modules a side or over the modules one board picture holds is
// replaced by the default; the returned text says so (empty when the size is usable).
QString ReplaceUnusableBoardSize(MainSection& m);
