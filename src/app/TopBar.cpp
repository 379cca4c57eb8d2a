/*
 * Builds the bar of buttons and labels and turns clicks into signals; what a click does is left to
 * whoever receives them. The setters run the other way: the owner reports the page, mute and link
 * state, and the bar shows it. The link setters keep a connected flag and two attempt counters in
 * step, and ShowLinkState derives the label's text and colour from those three. Captions come from
 * the context's string table through Relabel, which also refreshes the link state.
 */
#include "app/TopBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/Skin.h"
#include "controls/SkinButton.h"
#include "links/LinkTexts.h"
#include "text/TextIds.h"

namespace korvo::app {

namespace {

// This table and the two below are indexed by TopBar::Button, so their order must follow the enum.
// Index 4, for example, is Load: id 3004, kTextTopLoad and the ArrowDown icon. A new button needs
// an entry at the same place in all three.
constexpr int kButtonIds[TopBar::kButtons] = {3000, 3001, 3002, 3003, 3004,
                                              3005, 3006, 3007, 3008, 3009};
constexpr int kButtonTexts[TopBar::kButtons] = {
    text::kTextTopOverview, text::kTextTopInput,  text::kTextTopOutput, text::kTextTopMute,
    text::kTextTopLoad,     text::kTextTopSave,   text::kTextTopImport, text::kTextTopExport,
    text::kTextTopSetting,  text::kTextTopConnect};
constexpr controls::skin::Icon kButtonIcons[TopBar::kButtons] = {
    controls::skin::Icon::None, controls::skin::Icon::None,      controls::skin::Icon::None,
    controls::skin::Icon::Mute, controls::skin::Icon::ArrowDown, controls::skin::Icon::ArrowUp,
    controls::skin::Icon::Plus, controls::skin::Icon::Minus,     controls::skin::Icon::None,
    controls::skin::Icon::Power};

// The link-state label while a lost link is being opened again: amber, between red and green.
constexpr links::Rgb kReconnectingColour{255, 191, 0};
// The bar with a program name beside it keeps to a 1280-pixel wide window; the stretch beside
// the labels takes what a wider window adds.
constexpr int kPageButtonWidth = 84;
constexpr int kButtonWidth = 76;
constexpr int kConnectWidth = 104;
constexpr int kButtonHeight = 40;
// Between the page buttons, Mute, the program buttons and Setting.
constexpr int kGroupGap = 8;
// A long program name is cut rather than widening the window.
constexpr int kProgramLabelMinWidth = 96;

QLabel* MakeLabel(QWidget* parent, int pixelSize, bool bold) {
    auto* label = new QLabel(parent);
    label->setFont(controls::skin::UiFont(pixelSize, bold));
    return label;
}

}  // namespace

TopBar::TopBar(panels::AppContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    // SetupControls comes first, because the other two calls dereference the buttons and labels it
    // creates.
    SetupControls();
    SetupConnections();
    Relabel();
}

void TopBar::SetupControls() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(6);
    for (int i = 0; i < kButtons; ++i) {
        auto* button = new controls::SkinButton(this, kButtonIds[i]);
        button->SetIcon(kButtonIcons[i]);
        // The page buttons are the first three enum values, so the comparison gives indices 0 to 2
        // a minimum width of 84 and the rest 76. Connect gets its own 104 further down.
        button->setMinimumSize(i <= OutputPage ? kPageButtonWidth : kButtonWidth, kButtonHeight);
        m_buttons[static_cast<std::size_t>(i)] = button;
        if (i == Connect) {
            continue;  // placed at the right, beside the labels
        }
        row->addWidget(button);
        // Gaps after indices 2, 3 and 7 split the row into the pages, Mute, the four program and
        // file buttons, and Setting.
        if (i == OutputPage || i == Mute || i == Export) {
            row->addSpacing(kGroupGap);
        }
    }
    m_buttons[Mute]->SetLitColour(controls::skin::Danger());
    // Items added after the stretch sit at the right end, so the labels, Connect, the version and
    // the window buttons have to be added below this line.
    row->addStretch(1);

    auto* labels = new QVBoxLayout;
    labels->setSpacing(2);
    m_program = MakeLabel(this, 15, true);
    m_program->setMinimumWidth(kProgramLabelMinWidth);
    m_linkState = MakeLabel(this, 13, false);
    labels->addWidget(m_program, 0, Qt::AlignRight);
    labels->addWidget(m_linkState, 0, Qt::AlignRight);
    row->addLayout(labels);
    row->addSpacing(8);
    row->addWidget(m_buttons[Connect]);
    m_buttons[Connect]->setMinimumWidth(kConnectWidth);

    m_version = MakeLabel(this, 18, false);
    m_version->setText(QStringLiteral("V1.0.2"));
    m_version->setStyleSheet(QStringLiteral("color: white;"));
    row->addSpacing(10);
    row->addWidget(m_version);

    m_minimise = new controls::SkinButton(this, 1025);
    m_minimise->SetIcon(controls::skin::Icon::Minus);
    m_maximise = new controls::SkinButton(this);
    m_maximise->SetIcon(controls::skin::Icon::Maximise);
    m_close = new controls::SkinButton(this, 1026);
    m_close->SetIcon(controls::skin::Icon::Close);
    for (auto* b : {m_minimise, m_maximise, m_close}) {
        b->setFixedSize(30, 30);
        row->addWidget(b, 0, Qt::AlignTop);
    }
}

void TopBar::SetupConnections() {
    for (int i = 0; i < kButtons; ++i) {
        connect(m_buttons[static_cast<std::size_t>(i)], &controls::SkinButton::clicked, this,
                [this, i] {
                    // The page on show stays as it is: no reload of what the operator sees.
                    if (i <= OutputPage && i == m_shownPage) {
                        return;
                    }
                    emit Clicked(i);
                });
    }
    connect(m_minimise, &controls::SkinButton::clicked, this, &TopBar::MinimiseRequested);
    connect(m_maximise, &controls::SkinButton::clicked, this, &TopBar::MaximiseRequested);
    connect(m_close, &controls::SkinButton::clicked, this, &TopBar::CloseRequested);
}

// Lights the button of the given page and puts out the other two; a value outside 0 to 2 lights
// none. The click handler compares with m_shownPage, so until the first call, while it is -1, a
// click on any page button is passed on.
void TopBar::SetPagePressed(int page) {
    m_shownPage = page;
    for (int i = Overview; i <= OutputPage; ++i) {
        m_buttons[static_cast<std::size_t>(i)]->SetOn(i == page);
    }
}

void TopBar::SetMuted(bool allMuted) {
    m_muted = allMuted;
    m_buttons[Mute]->SetOn(allMuted);
}

// Both counters are cleared whichever way the link changed, so an amber text from an earlier
// attempt can't remain over the plain connected or disconnected one.
void TopBar::SetConnected(bool connected) {
    m_connected = connected;
    m_reconnectAttempt = 0;
    m_noReplyAttempt = 0;
    m_buttons[Connect]->SetOn(connected);
    Relabel();
}

// A count that arrives without a connection is stored as 0. The captions don't depend on this
// counter, so redrawing the link label is enough and Relabel isn't needed.
void TopBar::SetNoReply(int attempt) {
    m_noReplyAttempt = m_connected ? attempt : 0;
    ShowLinkState();
}

// With attempt 3 the Connect button is lit, its caption reads as disconnect and the label shows
// the reconnecting text with 3. With attempt 0 the button goes dark and both texts fall back to
// the disconnected state, since m_connected is cleared in either case.
void TopBar::SetReconnecting(int attempt) {
    m_connected = false;
    m_noReplyAttempt = 0;
    m_reconnectAttempt = attempt;
    m_buttons[Connect]->SetOn(attempt > 0);
    Relabel();
}

void TopBar::SetMaximised(bool maximised) {
    m_maximise->SetIcon(maximised ? controls::skin::Icon::Restore : controls::skin::Icon::Maximise);
}

void TopBar::SetProgramText(const QString& text) {
    m_program->setText(text);
}

QString TopBar::ProgramText() const {
    return m_program->text();
}

QString TopBar::LinkStateText() const {
    return m_linkState->text();
}

void TopBar::ShowLinkState() {
    auto look = links::LinkStateFor(m_connected, m_context.Language());
    // The setters keep at most one counter above 0: a no-reply count needs a connection, and
    // reconnecting clears both the flag and that count. If neither is set, the text and colour
    // from LinkStateFor stand.
    if (m_reconnectAttempt > 0) {
        look.text = m_context.Text(text::kTextReconnecting).arg(m_reconnectAttempt);
        look.colour = kReconnectingColour;
    } else if (m_noReplyAttempt > 0) {
        look.text = m_context.Text(text::kTextDeviceNoReply).arg(m_noReplyAttempt);
        look.colour = kReconnectingColour;
    }
    m_linkState->setText(look.text);
    m_linkState->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);")
                                   .arg(look.colour.red)
                                   .arg(look.colour.green)
                                   .arg(look.colour.blue));
}

// Reads the texts from the context afresh on each call, so calling it again after a language
// change updates the captions and the link label.
void TopBar::Relabel() {
    for (int i = 0; i < kButtons; ++i) {
        m_buttons[static_cast<std::size_t>(i)]->SetCaption(m_context.Text(kButtonTexts[i]));
    }
    // Has to follow the loop, which gives Connect its ordinary caption from the table. The caption
    // changes during reconnecting too, when a press cancels the attempts.
    if (m_connected || m_reconnectAttempt > 0) {
        m_buttons[Connect]->SetCaption(m_context.Text(text::kTextTopDisconnect));
    }
    ShowLinkState();
}

}  // namespace korvo::app
