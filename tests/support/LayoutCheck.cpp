/*
 * Walks a widget tree depth first and gathers layout faults as lines of text. CheckTree compares
 * each visible child with its parent and its later siblings, has CheckText measure its caption,
 * then descends into it. One list is passed down the whole walk, so the faults come out in tree
 * order.
 */
#include "support/LayoutCheck.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QWidget>
#include <vector>

#include "controls/SkinLabel.h"

namespace korvo::testing {

namespace {

// Room a button's frame takes from its caption, each side.
constexpr int kButtonTextInset = 2;

// Gives, for example, QPushButton#mute "Mute" [10,20 60x24]. The position is relative to the
// widget's parent.
QString Describe(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) {
        name += QLatin1Char('#') + w->objectName();
    }
    if (const auto* label = qobject_cast<const controls::OverlayLabel*>(w)) {
        name += QStringLiteral(" \"%1\"").arg(label->Text());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        name += QStringLiteral(" \"%1\"").arg(button->text());
    }
    const QRect g = w->geometry();
    return name +
           QStringLiteral(" [%1,%2 %3x%4]").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

// The text a widget draws and the width it has for it; empty text when it draws none we know.
struct TextBox {
    QString text;
    int width = 0;
};

TextBox TextOf(const QWidget* w) {
    if (const auto* label = qobject_cast<const controls::OverlayLabel*>(w)) {
        return {label->Text(), w->width()};
    }
    if (const auto* label = qobject_cast<const controls::SkinLabel*>(w)) {
        return {label->Text(), w->width()};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        // An icon takes its width from the caption: a 60-pixel button with a 16-pixel icon leaves
        // 60 - 4 - 16 = 40 for text.
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width();
        return {button->text(), w->width() - 2 * kButtonTextInset - icon};
    }
    return {};
}

void CheckText(const QWidget* w, QStringList& faults) {
    const TextBox box = TextOf(w);
    if (box.text.isEmpty()) {
        return;
    }
    const QFontMetrics metrics(w->font());
    // Each line is measured alone, since a line break adds no width; two long lines give two
    // faults.
    for (const QString& line : box.text.split(QLatin1Char('\n'))) {
        if (metrics.horizontalAdvance(line) > box.width) {
            faults << QStringLiteral("text too wide: %1 needs %2 px")
                          .arg(Describe(w))
                          .arg(metrics.horizontalAdvance(line));
        }
    }
    // One pixel of slack: a font height of 15 passes in a widget 14 high and fails in one 13 high.
    if (metrics.height() > w->height() + 1) {
        faults << QStringLiteral("text too tall: %1 needs %2 px")
                      .arg(Describe(w))
                      .arg(metrics.height());
    }
}

std::vector<const QWidget*> VisibleChildren(const QWidget* parent) {
    std::vector<const QWidget*> children;
    for (const QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isHidden() is true for a child that was hidden explicitly, whereas isVisible() would be
        // false for the whole tree until the root is shown. Windows are skipped because their
        // geometry is in screen coordinates, not the parent's.
        if (!child->isWindow() && !child->isHidden()) {
            children.push_back(child);
        }
    }
    return children;
}

void CheckTree(const QWidget* parent, QStringList& faults) {
    const auto children = VisibleChildren(parent);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const QWidget* child = children[i];
        // A child flush with the parent's edge counts as inside.
        if (!parent->rect().contains(child->geometry())) {
            faults << QStringLiteral("outside its parent %1: %2")
                          .arg(Describe(parent), Describe(child));
        }
        // Starting at i + 1 reports each pair once. Siblings that merely touch do not intersect:
        // one 10 wide at x = 0 covers 0 to 9, and its neighbour may start at 10.
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            if (child->geometry().intersects(children[j]->geometry())) {
                faults << QStringLiteral("overlap in %1: %2 and %3")
                              .arg(Describe(parent), Describe(child), Describe(children[j]));
            }
        }
        CheckText(child, faults);
        CheckTree(child, faults);
    }
}

}  // namespace

// The root's own caption and position are not checked, as the walk starts with its children.
QStringList LayoutFaults(const QWidget* root) {
    QStringList faults;
    CheckTree(root, faults);
    return faults;
}

}  // namespace korvo::testing
