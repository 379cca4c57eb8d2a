// Renders the overview page with the demo room in both languages. The pictures are written
// when KORVO_SCREENSHOT_DIR names a folder, for a look by eye.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>

#include "pages/OverviewFixture.h"
#include "sim/VirtualDevice.h"
#include "text/Language.h"

namespace korvo::pages::testing {
namespace {

using model::Side;

// Fills the page with the simulated device's demo image, spreads the faders and meters over their
// range, and grabs the page as an image. The one test renders the inputs in Chinese, then the
// outputs with the automatic mixer in English. SetUp prepares model, link and groups; Render sizes
// and shows the page, feeds the meters and saves the picture if a folder is set.
class OverviewScreenshotTest : public OverviewTest {
protected:
    void SetUp() override {
        sim::VirtualDevice device;
        device.LoadDemoImage();
        for (int ch = 0; ch < model::kChannels; ++ch) {
            Model().Input(ch) = device.Image().Input(ch);
            Model().Output(ch) = device.Image().Output(ch);
        }
        Model().System() = device.Image().System();
        Model().CopyLiveToShadow();
        // The order matters: loading the shadow before the copy above would replace the demo
        // settings with what the shadow held before.
        Model().LoadShadowIntoLive();
        for (int ch = 0; ch < model::kChannels; ++ch) {  // faders at different heights
            // Inputs spread over 26..48, for example input 2 at 48 - 7 = 41 and input 14 at 48 -
            // 22 = 26. Outputs spread over 36..48.
            SetGain(Side::Input, ch, 48 - (ch * 7) % 23);
            SetGain(Side::Output, ch, 36 + (ch * 5) % 13);
        }
        Model().Live(Side::Input, 5)[8] = 0;
        Model().Live(Side::Output, 9)[8] = 0;
        // Without a link the meters stay down, so the pictures need one.
        Connect();
        page.ResetLinkGroups();
        page.RefreshFromModel();
        // Joined after the reset, so this is the one shared group. Input 2 takes input 1's
        // settings here, including its gain of 48.
        ChooseLink(1, 0);
    }

    void FeedLevels() {
        auto& levels = Model().Levels();
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // Gives values from 64 to 112, the span from an empty to a full meter: 75 for the
            // first channel, 112 for the second, 100 for the third.
            levels[i] = static_cast<std::uint8_t>(64 + (i * 37 + 11) % 49);
        }
        // The same levels are fed repeatedly so that the meters can settle before the picture is
        // taken.
        for (int i = 0; i < 20; ++i) {
            page.OnLevels();
        }
    }

    QImage Render(const QString& name, QSize size) {
        page.resize(size);
        page.show();
        FeedLevels();
        const QImage image = page.grab().toImage();
        const QString dir = qEnvironmentVariable("KORVO_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            image.save(QDir(dir).filePath(name));
        }
        return image;
    }
};

TEST_F(OverviewScreenshotTest, RendersInBothLanguages) {
    const QImage chinese = Render("overview-zh.png", {1240, 640});
    ASSERT_FALSE(chinese.isNull());
    EXPECT_GE(chinese.width(), 1240);

    context.SetLanguage(text::Language::English);
    page.OnLanguageChanged();
    page.ShowOutputs();
    page.ShowAutoMixer();
    const QImage english = Render("overview-en.png", {1280, 720});
    ASSERT_FALSE(english.isNull());
    EXPECT_NE(chinese, english);
}

}  // namespace
}  // namespace korvo::pages::testing
