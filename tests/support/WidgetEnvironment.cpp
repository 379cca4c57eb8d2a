// One QApplication for a widget test program (offscreen platform unless the runner set another
// one). A program built with KORVO_TEST_SCREENS gets the offscreen screens that file describes
// (a laptop beside a monitor) instead of the platform's single default screen. Settings written
// by the code under test go to a temporary folder, never to the user's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

namespace {

class WidgetEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (platform.isEmpty() || platform == "offscreen") {
#ifdef KORVO_TEST_SCREENS
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KORVO_TEST_SCREENS);
#else
            qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        }
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        m_settings = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_settings->isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings->path());
    }
    void TearDown() override {
        m_settings.reset();
        m_app.reset();
    }

private:
    int m_argc = 1;
    char m_name[16] = "korvo-tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<QTemporaryDir> m_settings;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

}  // namespace
