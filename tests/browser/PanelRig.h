#pragma once

// What the room panel's browser test runs against: the virtual processor in this process,
// the real korvod serving it, and headless Chromium driven through chromedriver. Everything
// listens on 127.0.0.1 only.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "browser/WebDriver.h"
#include "sim/SimServer.h"
#include "sim/VirtualDevice.h"

namespace korvo::browser {

class PanelRig {
public:
    PanelRig();
    ~PanelRig();
    PanelRig(const PanelRig&) = delete;
    PanelRig& operator=(const PanelRig&) = delete;

    // Why the test cannot run here (no browser or no driver installed); empty when it can.
    static QString MissingTools();

    // The device starts with the demo room; a test may change it before Start().
    // Starts the simulator, korvod, the driver and a browser session; false with Error().
    bool Start();
    // Stops korvod and starts it again on the same address with the same tokens.
    bool RestartKorvod();

    sim::VirtualDevice& Device() { return m_device; }
    sim::SimServer& Server() { return *m_server; }
    WebDriver& Driver() { return *m_driver; }
    QString PanelUrl() const { return m_panelUrl; }
    QString PanelToken() const { return m_panelToken; }
    QString Error() const { return m_error; }

private:
    bool StartKorvod(const QString& listen);
    bool StartDriver();
    bool StartBrowser();
    bool Fail(const QString& error);

    QTemporaryDir m_dir;
    sim::VirtualDevice m_device;
    std::unique_ptr<sim::SimServer> m_server;
    QProcess m_korvod;
    QProcess m_chromedriver;
    std::unique_ptr<WebDriver> m_driver;
    QString m_panelUrl;
    QString m_listen;  // ADDR:PORT korvod took
    QString m_panelToken;
    QString m_error;
};

}  // namespace korvo::browser
