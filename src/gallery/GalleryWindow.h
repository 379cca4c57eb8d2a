#pragma once

#include <QWidget>
#include <memory>

#include "text/Language.h"

class QBoxLayout;

namespace korvo::controls {
class GroupFrame;
}
namespace korvo::session {
class Session;
}
namespace korvo::panels {
class AppContext;
class ResponseGraph;
}  // namespace korvo::panels

namespace korvo::gallery {

// Every control of the controls layer in each of its states, with sample texts of both
// languages, on the application's dark page background.
class GalleryWindow : public QWidget {
    Q_OBJECT

public:
    struct Options {
        text::Language language = text::Language::Chinese;  // of the graph and band panels
        int hoverBand = 2;                                  // element the pointer rests on
        int graphSelection = -1;  // element shown as selected, -1 for none
    };

    explicit GalleryWindow(const Options& options, QWidget* parent = nullptr);
    ~GalleryWindow() override;

    // Puts the controls into the states the gallery shows (hover, pressed, focus, levels).
    void ApplyStates();

private:
    void SetupControls();
    QWidget* BuildFaders();
    QWidget* BuildMeters();
    QWidget* BuildFields();
    QWidget* BuildButtons();
    QWidget* BuildSelectors();
    QWidget* BuildLabels();
    QWidget* BuildGraph();
    void ApplyGraphState();
    controls::GroupFrame* Section(int textId, QBoxLayout* content);
    static QString Both(int textId);

    Options m_options;
    std::unique_ptr<session::Session> m_session;
    std::unique_ptr<panels::AppContext> m_context;
    panels::ResponseGraph* m_graph = nullptr;
    QList<QWidget*> m_hover;
    QList<QWidget*> m_focus;
};

}  // namespace korvo::gallery
