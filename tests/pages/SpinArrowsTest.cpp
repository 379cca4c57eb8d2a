// The arrows beside the pages' numeric fields: after the operator has typed a value, a click
// that brings the field back to the value the page last showed reaches the model too.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>

#include "panels/DialogFixture.h"
#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "model/ByteOrder.h"
#include "model/Layout.h"
#include "panels/AutoMixerPanel.h"
#include "dialogs/CameraTrackingDialog.h"
#include "panels/ChannelStrip.h"
#include "panels/EqBandPanel.h"
#include "panels/GainBlock.h"
#include "pages/InputChannelPage.h"
#include "pages/OverviewPage.h"
#include "pages/OutputChannelPage.h"
#include "panels/SpinField.h"

namespace korvo::pages::testing {
using panels::testing::DialogTest;
namespace {

// Both pointers lead into the open page and own nothing, so a Field must not be used once that
// page has been reset.
struct Field {
    controls::ValueField* edit = nullptr;
    controls::StepArrows* arrows = nullptr;
};

Field Of(panels::SpinField* field) {
    return {field->Edit(), field->Spin()};
}

class SpinArrowsTest : public DialogTest {
protected:
    model::ParamModel& Model() { return session.Model(); }
    // Declared in the derived fixture, so it is destroyed before the session and context of
    // DialogTest that the pages are built on.
    std::unique_ptr<QWidget> page;
};

TEST_F(SpinArrowsTest, AnArrowBackToTheValueFirstShownReachesTheModel) {
    struct Case {
        const char* name;
        // Puts the value shown first into the model, opens the page and returns its field.
        std::function<Field()> open;
        std::function<int()> stored;
        const char* typed;
        int afterTyping;
        int arrow;  // +1 up, -1 down
        int afterArrow;
    };
    const int band0Gain = model::in::kBands + 2;
    const int micPreset = model::camera::kPreset;
    const auto automixGain = static_cast<std::size_t>(model::sys::kAutoMix + model::automix::kGain);
    // Each case starts at a value, types its neighbour and steps back. The mixer gain has raw 72
    // at 0 dB, so "-1" stores 71 and one step up gives 72 again; the EQ band counts tenths of a
    // dB, so "0.1" turns 200 into 201 and the arrow goes down.
    const Case cases[] = {
        {"output page gain",
         [this] {
             model::WriteU16(Model().Output(0), model::out::kGain, 36);
             auto* out = new OutputChannelPage(context);
             page.reset(out);
             return Of(out->Levels()->Field());
         },
         [this] { return int(model::ReadU16(Model().Output(0), model::out::kGain)); }, "-1", 35, +1,
         36},
        {"overview strip gain",
         [this] {
             model::WriteU16(Model().Input(0), model::in::kGain, 36);
             auto* overview = new OverviewPage(context);
             page.reset(overview);
             return Field{overview->Strip(0)->Field(), overview->Strip(0)->Spin()};
         },
         [this] { return int(model::ReadU16(Model().Input(0), model::in::kGain)); }, "-1", 35, +1,
         36},
        {"automatic mixer gain",
         [this] {
             Model().System()[automixGain] = 72;
             auto* automix = new panels::AutoMixerPanel(context);
             // Brings the 72 just written onto the panel, since typing must start from a page that
             // already shows the stored value.
             automix->RefreshAll();
             page.reset(automix);
             return Field{automix->GainField(0), automix->GainArrows(0)};
         },
         [this] { return int(Model().System()[automixGain]); }, "-1", 71, +1, 72},
        {"EQ band gain",
         [this] {
             model::WriteU16(Model().Input(0), band0Gain, 200);
             Model().FilterSet(model::Side::Input, 0).Rebind();
             auto* in = new InputChannelPage(context);
             page.reset(in);
             return Field{in->BandPanel(0)->GainField(), in->BandPanel(0)->GainSpin()};
         },
         [this] { return int(model::ReadU16(Model().Input(0), band0Gain)); }, "0.1", 201, -1, 200},
        {"microphone preset",
         [this] {
             Model().Camera()[micPreset] = 1;
             auto* camera = new dialogs::CameraTrackingDialog(context);
             page.reset(camera);
             return Of(camera->MicPreset());
         },
         [this] { return int(Model().Camera()[micPreset]); }, "2", 2, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Field field = c.open();
        ASSERT_NE(field.arrows, nullptr);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        field.edit->setFocus();
        field.edit->selectAll();
        QTest::keyClicks(field.edit, c.typed);
        field.edit->Commit();
        // Without this check, a typed value that never reached the model would leave the first
        // value in place, and the final comparison could pass for the wrong reason.
        ASSERT_EQ(c.stored(), c.afterTyping);
        // The upper part of the control steps up and the lower part down, so the click lands on
        // the third pixel row from the top or from the bottom.
        const int y = c.arrow > 0 ? 2 : field.arrows->height() - 3;
        QTest::mouseClick(field.arrows, Qt::LeftButton, {}, QPoint(field.arrows->width() / 2, y));
        // The field is back at what the page showed first. A page that compared it with that old
        // value and skipped the write would leave 35 instead of 36 in the first case.
        EXPECT_EQ(c.stored(), c.afterArrow);
        // Closes the page before the next case writes its start value into the shared model.
        page.reset();
    }
}

}  // namespace
}  // namespace korvo::pages::testing
