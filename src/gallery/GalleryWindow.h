#pragma once

#include <QWidget>

#include "text/Language.h"

class QBoxLayout;

namespace korvo::controls {
class CXPGroupBox;
}

namespace korvo::gallery {

// Every control of the controls layer in each of its states, with sample texts of both
// languages, on the application's dark page background.
class GalleryWindow : public QWidget {
    Q_OBJECT

public:
    explicit GalleryWindow(QWidget* parent = nullptr);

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
    controls::CXPGroupBox* Section(int textId, QBoxLayout* content);
    static QString Both(int textId);

    QList<QWidget*> m_hover;
    QList<QWidget*> m_focus;
};

}  // namespace korvo::gallery
