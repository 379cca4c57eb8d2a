/*
 * Joins a value field and a pair of step arrows into one control for a raw integer. Changes from
 * either part leave through the single Edited signal, while values from the program go in through
 * Show, which limits them to the range first. The range is given to the arrows and read back from
 * the field, so the two must stay linked.
 */
#include "panels/SpinField.h"

#include <QHBoxLayout>
#include <algorithm>

#include "controls/ValueField.h"
#include "controls/StepArrows.h"
#include "model/FieldCatalogue.h"

namespace korvo::panels {

SpinField::Setup SpinField::ForField(std::string_view row) {
    // A row the catalogue does not know yields the default Setup, whose range of 0 to 0 allows no
    // other value.
    const model::FieldDef* def = model::FindRow(row);
    if (def == nullptr) {
        return {};
    }
    const text::FieldSpec& spec = def->spec;
    return {spec.type, spec.min, spec.max, spec.scale, spec.offset};
}

SpinField::SpinField(const Setup& spec, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    m_edit = new controls::ValueField(this);
    m_edit->SetType(spec.type);
    m_edit->SetScale(spec.scale);
    m_edit->SetOffset(spec.offset);
    m_edit->setFixedHeight(kHeight);
    m_edit->setMinimumWidth(40);
    m_spin = new controls::StepArrows(this);
    // Show takes its limits from m_edit although only m_spin is given them, so the link has to
    // exist before SetRange.
    m_spin->SetBuddy(m_edit);
    m_spin->SetRange(spec.min, spec.max);
    m_spin->setFixedSize(kSpinWidth, kHeight);
    row->addWidget(m_edit, 1);
    row->addWidget(m_spin);
    connect(m_edit, &controls::ValueField::ValueChanged, this,
            [this](int, int raw) { emit Edited(raw); });
    connect(m_spin, &controls::StepArrows::ValueChanged, this,
            [this](int, int raw) { emit Edited(raw); });
    Show(spec.min);
}

void SpinField::Show(int raw) {
    // With a range of 0 to 100, a raw 255 is shown as 100.
    m_spin->SetPos(std::clamp(raw, m_edit->Min(), m_edit->Max()));
}

int SpinField::Value() const {
    return m_edit->StoredValue();
}

void SpinField::CommitTyping() {
    if (m_edit->IsPending()) {
        m_edit->Commit();
    }
}

void SpinField::SetRange(int min, int max) {
    // Read before the range changes. A value of 80 becomes 50 under a range of 0 to 50, and
    // widening the range again does not bring 80 back.
    const int keep = Value();
    m_spin->SetRange(min, max);
    Show(keep);
}

QString SpinField::Text() const {
    return m_edit->text();
}

void SpinField::SetLanguage(text::Language language) {
    m_spin->SetLanguage(language);
}

}  // namespace korvo::panels
