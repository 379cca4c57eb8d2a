/*
 * Lays out a window of sample controls, then puts some of them into states that normally need a
 * pointer or the keyboard. Construction creates the session, then the context that refers to it,
 * then the controls, with one Build method per section of the grid. ApplyStates is a separate,
 * later step that works through the widgets collected in m_hover and m_focus and finishes with the
 * graph.
 */
#include "gallery/GalleryWindow.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QVBoxLayout>

#include "controls/SkinCheckBox.h"
#include "controls/SkinLabel.h"
#include "controls/Skin.h"
#include "panels/AppContext.h"
#include "session/Session.h"
#include "text/StringTable.h"
#include "text/TextIds.h"

namespace korvo::gallery {

using namespace korvo::controls;

// m_context is built from *m_session, so m_session must stay declared before it in the class:
// members are initialised in declaration order.
GalleryWindow::GalleryWindow(const Options& options, QWidget* parent)
    : QWidget(parent),
      m_options(options),
      m_session(std::make_unique<session::Session>()),
      m_context(std::make_unique<panels::AppContext>(*m_session)) {
    m_context->SetLanguage(options.language);
    SetupControls();
}

// Members are destroyed as soon as this body ends, but QWidget's own destructor deletes the
// remaining children only after that, so they are deleted here by hand.
GalleryWindow::~GalleryWindow() {
    // The graph and panels use the session's model: they go before it does.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

QString GalleryWindow::Both(int textId) {
    return QString::fromUtf8(text::Text(textId, text::Language::Chinese)) + "  ·  " +
           QString::fromUtf8(text::Text(textId, text::Language::English));
}

GroupFrame* GalleryWindow::Section(int textId, QBoxLayout* content) {
    auto* box = new GroupFrame(this, Both(textId));
    // The caption takes up the top of the box, so the content starts 8 pixels below the caption's
    // height.
    content->setContentsMargins(12, box->CaptionHeight() + 8, 12, 10);
    box->setLayout(content);
    return box;
}

void GalleryWindow::SetupControls() {
    setWindowTitle(Both(text::kTextGalleryTitle));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, skin::Window());
    pal.setColor(QPalette::WindowText, skin::Text());
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(skin::UiFont(13));

    auto* title = new SkinLabel(this, Both(text::kTextGalleryTitle));
    title->SetFontFace("", 20, SkinLabel::Bold);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 16, 16);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(12);
    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(BuildFaders(), 1, 0, 2, 1);
    grid->addWidget(BuildMeters(), 1, 1);
    grid->addWidget(BuildSelectors(), 1, 2);
    grid->addWidget(BuildFields(), 2, 1, 1, 2);
    grid->addWidget(BuildButtons(), 3, 0, 1, 2);
    grid->addWidget(BuildLabels(), 3, 2);
    grid->addWidget(BuildGraph(), 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
}

void GalleryWindow::ApplyStates() {
    for (QWidget* widget : m_hover) {
        const QPointF at(2, 2);
        // The enter event is sent straight to the widget, so the hover state does not depend on
        // where the real pointer is.
        QEnterEvent enter(at, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &enter);
    }
    for (QWidget* widget : m_focus) {
        widget->setFocus(Qt::OtherFocusReason);
    }
    ApplyGraphState();
}

}  // namespace korvo::gallery
