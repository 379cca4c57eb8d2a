#pragma once

#include <QStringList>
#include <vector>

#include "model/FieldCatalogue.h"
#include "panels/SkinnedDialog.h"
#include "session/UnsentEdits.h"

class QLabel;
class QListWidget;

namespace korvo::dialogs {

// An edit the device does not hold, in words: "Input 3: EQ band 4", "global output switch".
QString DescribeEdit(const panels::AppContext& context, const session::UnsentEdit& edit);

// A field in words: "Input 3: high-pass" for a field with a word of its own, the place of its
// piece ("Input 3: EQ band 4") or register otherwise.
QString DescribeField(const panels::AppContext& context, const model::Key& key);

// A field's raw value as the pages show it, with its unit ("-6 dB", "120 Hz"); empty for fields
// shown by a list or as a name.
QString FieldValueText(const panels::AppContext& context, const model::Key& key, int raw);

// Lists the work the device did not take before the link failed (or that was made while it was
// down), after the link came back and the device's image was read again. Each line can be
// ticked: where the device changed a value during the outage the line shows both values, and a
// tick sends the operator's. "Send them again" applies the ticked lines over that image; "Discard"
// keeps the device's settings. The dialog keeps its own copy of the list; Update brings it up to
// date after a later resync, keeping the operator's ticks.
class UnsentEditsDialog : public panels::SkinnedDialog {
    Q_OBJECT
public:
    UnsentEditsDialog(panels::AppContext& context, std::vector<session::UnsentEdit> edits,
                   QWidget* parent = nullptr);

    void Update(std::vector<session::UnsentEdit> edits);
    QStringList Lines() const;
    // Ticks or clears line `row` (tests).
    void SetTicked(int row, bool ticked);
    // The list with the operator's choices.
    std::vector<session::UnsentEdit> Chosen() const;

signals:
    void SendAgainChosen(const std::vector<session::UnsentEdit>& chosen);
    void DiscardChosen();

protected:
    void Relabel() override;

private:
    void SetupControls();
    void Fill();
    QString LineOf(const session::UnsentEdit& edit) const;

    std::vector<session::UnsentEdit> m_edits;
    std::vector<std::vector<std::size_t>> m_rows;  // the edits each line stands for
    QLabel* m_intro = nullptr;
    QListWidget* m_list = nullptr;
    controls::SkinButton* m_sendAgain = nullptr;
    controls::SkinButton* m_discard = nullptr;
};

}  // namespace korvo::dialogs
