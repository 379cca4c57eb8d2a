// korvo-gallery: every painted control in every state. With --screenshot FILE it renders the
// window (offscreen-capable), saves it as PNG and exits; --dpr 2 renders at twice the density.
#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "gallery/GalleryWindow.h"

namespace {

// The image is allocated in device pixels but painted in logical ones: a window 1180 wide at dpr 2
// gives 2360 pixels. The ratio must be set before render, so that the painting is scaled up to
// fill them. Returns false when the PNG cannot be saved.
bool SaveScreenshot(korvo::gallery::GalleryWindow& window, const QString& file, qreal dpr) {
    QImage image(window.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    window.render(&image);
    return image.save(file, "PNG");
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"screenshot", "Save the gallery as PNG to <file> and exit.", "file"});
    parser.addOption({"dpr", "Device pixel ratio of the screenshot.", "ratio", "1"});
    parser.addOption({"lang", "Language of the graph and band panels: zh or en.", "lang", "zh"});
    parser.addOption({"hover", "Graph element (0..10) under the pointer.", "index", "2"});
    parser.addOption({"select", "Graph element (0..10) shown as selected.", "index", "-1"});
    parser.process(app);

    korvo::gallery::GalleryWindow::Options options;
    if (parser.value("lang") == "en") {
        options.language = korvo::text::Language::English;
    }
    // toInt gives 0 for text that is not a number, so such a value picks element 0, here and for
    // --select. Numbers out of range move to the nearest end: --hover 25 becomes 10.
    options.hoverBand = std::clamp(parser.value("hover").toInt(), 0, 10);
    options.graphSelection = std::clamp(parser.value("select").toInt(), -1, 10);
    korvo::gallery::GalleryWindow window(options);
    window.resize(std::max(1180, window.sizeHint().width()), window.sizeHint().height());
    window.show();
    window.activateWindow();
    if (!parser.isSet("screenshot")) {
        window.ApplyStates();
        return QApplication::exec();
    }
    const QString file = parser.value("screenshot");
    const qreal dpr = std::max(1.0, parser.value("dpr").toDouble());
    // The timer can fire only once exec runs below, which leaves the shown window 100 ms of event
    // processing before the states are applied. Capturing window by reference works because main
    // stays in exec until the callback ends it.
    QTimer::singleShot(100, &window, [&window, file, dpr] {
        window.ApplyStates();
        // Delivers the events queued by the state changes before the window is rendered.
        QApplication::processEvents();
        const bool saved = SaveScreenshot(window, file, dpr);
        std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "saved" : "could not save",
                     qPrintable(file));
        // Ends the exec call below, which returns this value as the exit code of the process.
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
