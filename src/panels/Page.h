#pragma once

#include <QWidget>

#include "panels/AppContext.h"

namespace korvo::panels {

// An embedded page of the main window (overview, input channel, output channel).
class Page : public QWidget {
    Q_OBJECT
public:
    Page(AppContext& context, QWidget* parent = nullptr) : QWidget(parent), m_context(context) {}

    // Reloads every control from the model (after a whole image, a preset, a page switch).
    virtual void RefreshFromModel() = 0;
    // Relabels every text for the context's language.
    virtual void OnLanguageChanged() = 0;

protected:
    AppContext& Context() { return m_context; }

private:
    AppContext& m_context;
};

}  // namespace korvo::panels
