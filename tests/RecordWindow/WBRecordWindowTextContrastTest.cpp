// Every text of the recorder's windows reads on what it is drawn on: the widgets' colours, and
// the labels drawn over the window's pictures, measured on their pixels. Disabled text is
// exempt, as WCAG exempts inactive controls.

#include "WBGenderWindowController.h"
#include "WBMainWindow.h"
#include "WBPaletteContrast.h"
#include "WBReadableColors.h"
#include "WBRecordWindowFixture.h"
#include "WBTimersDue.h"

#include <QTest>

#include <functional>

namespace {

struct WindowCase
{
    const char* name;
    // The window to measure, shown, of the recorder's loaded controller.
    std::function<QWidget*(WBRecordWindowController&)> open;
};

class WBRecordWindowTexts : public WBRecordWindowFixture,
                            public testing::WithParamInterface<WindowCase>
{
protected:
    void SetUp() override
    {
        // The program's palette, as the application sets it.
        WBReadableColors::makeApplicationReadable();
    }
};

} // namespace

TEST_P(WBRecordWindowTexts, EveryTextReadsOnItsBackground)
{
    WBRecordWindowController& recorder = load();
    recorder.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(recorder.window()));
    QWidget* window = GetParam().open(recorder);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(WBWaitForTimersDue(20));
    EXPECT_EQ(WBUnreadableTextColours(window).join("; ").toStdString(), "");
    EXPECT_EQ(WBUnreadableDrawnLabels(window).join("; ").toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WBRecordWindowTexts,
    testing::Values(WindowCase{"Recorder",
                               [](WBRecordWindowController& recorder) -> QWidget* {
                                   return recorder.window();
                               }},
                    WindowCase{"GenderSheet",
                               [](WBRecordWindowController& recorder) -> QWidget* {
                                   auto* sheet = new WBGenderWindowController(
                                       recorder, WBUserDefaults::standardUserDefaults(),
                                       recorder.window());
                                   sheet->beginSheet();
                                   return sheet;
                               }}),
    [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });
