// The values of the instrument parameters form: read from instParam.txt
// and INSTLIB.TXT, written back, checked before connecting, the timings of
// the tests and the prism rows.
#include <gtest/gtest.h>

#include "instrument/instrument_form.h"

namespace qzv {
namespace {

const StringList kInstParam = {"1.3.1",
                               "仪器通信与棱镜参数:",
                               "/dev/ttyUSB0,9600,7,2,1,4",
                               "Leica,TS30,361234,1,0.4,1.2,3150,2400",
                               "P1,-30,1,",
                               "=,-17.5,,"};

TEST(InstrumentForm, MissingFileLeavesTheDesignedDefaults) {
  const InstrumentFormValues v =
      InstrumentFormFromFiles({}, {"Leica,TS30,1,0,0,0,500,1000,COM3,9600,8,0,1,5"});
  EXPECT_EQ(FormCommText(v), "COM1,19200,8,0,1,5");
  EXPECT_EQ(v.modeIndex, 2);
  EXPECT_EQ(v.prisms, (PrismRows{{"1", "", "", ""}, {"=", "", "", ""}}));
}

TEST(InstrumentForm, FileReadBackAsWritten) {
  const InstrumentFormValues v = InstrumentFormFromFiles(kInstParam, {});
  EXPECT_EQ(v.port, "/dev/ttyUSB0");
  EXPECT_EQ(v.parityIndex, 2);
  EXPECT_EQ(v.serialNo, "361234");
  EXPECT_EQ(v.modeIndex, 1);
  EXPECT_EQ(v.distanceWait, 3150);
  EXPECT_EQ(v.turnTime, 2400);
  StringList expected = kInstParam;
  expected[4] = "P1,-30,1,";
  EXPECT_EQ(InstParamLines(FormInstParams(v)), expected);
}

TEST(InstrumentForm, LibraryEntryOfTheInstrumentGivesItsLineSettings) {
  const StringList library = {"", "Leica,TS30,361234,0,0,0,700,1500,/dev/ttyS1,115200,8,1,1,9",
                              "Sokkia,SET,361234,0,0,0,700,1500,COM9,1200,8,0,1,3"};
  const InstrumentFormValues v = InstrumentFormFromFiles(kInstParam, library);
  EXPECT_EQ(FormCommText(v), "/dev/ttyS1,115200,8,1,1,9");
  // The file's own instrument fields stand over the entry's.
  EXPECT_EQ(v.modeIndex, 1);
  EXPECT_EQ(v.distanceWait, 3150);
}

TEST(InstrumentForm, LibraryKeepsOneLinePerInstrumentWithTheLatestSettings) {
  InstrumentFormValues v = InstrumentFormFromFiles(kInstParam, {});
  StringList library = LibraryAfterClose({}, v, false);
  EXPECT_TRUE(library.empty());  // nothing connected
  library = LibraryAfterClose(library, v, true);
  v.baud = "19200";
  library = LibraryAfterClose(library, v, true);
  ASSERT_EQ(library.size(), 1u);
  EXPECT_EQ(library[0], "Leica,TS30,361234,1,0.4,1.2,3150,2400,/dev/ttyUSB0,19200,7,2,1,4");
  v.serialNo = " ";
  EXPECT_EQ(LibraryAfterClose(library, v, true), library);
  EXPECT_EQ(ListInstrumentNumbers(library, "Leica", "TS30"), StringList{"361234"});
}

TEST(InstrumentForm, LineSettingsThatCannotConnectSayWhy) {
  struct Case {
    std::string InstrumentFormValues::*field;
    const char* text;
    const char* reason;
  };
  const Case cases[] = {{&InstrumentFormValues::port, " ", "端口号为空"},
                        {&InstrumentFormValues::baud, "96OO", "波特率“96OO”"},
                        {&InstrumentFormValues::baud, "-9600", "波特率"},
                        {&InstrumentFormValues::dataBits, "9", "位长“9”"},
                        {&InstrumentFormValues::timeout, "2.5", "接收延时“2.5”"},
                        {&InstrumentFormValues::timeout, "0", "接收延时"}};
  EXPECT_EQ(FormCommError(InstrumentFormValues{}), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    InstrumentFormValues v;
    v.*c.field = c.text;
    EXPECT_NE(FormCommError(v).find(c.reason), std::string::npos) << FormCommError(v);
  }
}

TEST(InstrumentForm, TimingsOfTheTestsAreBounded) {
  const struct {
    double ms;
    std::int32_t wait;
    std::int32_t turn;
  } cases[] = {
      {0, 500, 1000}, {400, 500, 1000}, {2000, 2100, 4000}, {4900, 5000, 9800}, {12000, 5000, 20000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(DistanceWaitFromTest(c.ms), c.wait);
    EXPECT_EQ(TurnTimeFromTest(c.ms), c.turn);
  }
}

TEST(InstrumentForm, PrismRows) {
  PrismRows rows = {{"B", "-30", "1", ""}};
  EXPECT_FALSE(RemovePrismRow(rows, 0));  // the last row stays
  EXPECT_EQ(AddPrismRow(rows, "B"), 1);
  EXPECT_EQ(rows[1], (StringList{"C", "-30", "1", ""}));
  rows[1][1] = "-17.5";
  EXPECT_EQ(AddPrismRow(rows, "P9"), 2);
  EXPECT_EQ(rows[2], (StringList{"P10", "-17.5", "1", ""}));
  EXPECT_EQ(MovePrismRow(rows, 2, -1), 1);
  EXPECT_EQ(rows[1][0], "P10");
  EXPECT_EQ(MovePrismRow(rows, 0, -1), 0);
  EXPECT_EQ(MovePrismRow(rows, 2, 1), 2);
  EXPECT_TRUE(RemovePrismRow(rows, 0));
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "P10");
}

TEST(InstrumentForm, BatchCommandsSkipBlankLines) {
  EXPECT_EQ(BatchCommands({" %R1Q,5003: ", "", "\t", "%R1Q,2008:1,1"}),
            (StringList{"%R1Q,5003:", "%R1Q,2008:1,1"}));
}

}  // namespace
}  // namespace qzv
