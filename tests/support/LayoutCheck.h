#pragma once
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QStringList>
#include <QWidget>

// What keeps a shown window's texts from being read: a label, button, check
// box, group title or choice list narrower or lower than its text needs, and
// controls that overlap one another. Empty when every text is readable.
// Only the window's own controls are looked at, not the parts inside a table,
// a list or a choice list, nor the status bar (its messages vary).
inline QStringList LayoutProblems(QWidget* window)
{
    QStringList problems;
    auto name = [](const QWidget* w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                         : w->objectName();
    };
    auto inside = [window](const QWidget* w) {
        // Parts of composite controls and of the status bar are theirs.
        for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
            if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QComboBox*>(p)
                || qobject_cast<const QStatusBar*>(p) || qobject_cast<const QLineEdit*>(p))
                return true;
        }
        return w->objectName().startsWith(QLatin1String("qt_"));
    };
    auto strip = [](QString text) { return text.remove(QLatin1Char('&')); };

    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    for (QWidget* w : all) {
        if (w != window && (!w->isVisibleTo(window) || w->isWindow() || inside(w)))
            continue;
        const QFontMetrics fm = w->fontMetrics();
        QString need;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
            if (l->wordWrap()) {
                if (l->height() < l->heightForWidth(l->width()))
                    need = QStringLiteral("height %1 < %2").arg(l->height()).arg(l->heightForWidth(l->width()));
            } else {
                const QSize hint = l->minimumSizeHint();
                if (l->width() < hint.width() || l->height() < hint.height())
                    need = QStringLiteral("%1x%2 < %3x%4").arg(l->width()).arg(l->height()).arg(hint.width()).arg(hint.height());
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            const bool box = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
            const int textWidth = fm.horizontalAdvance(strip(b->text())) + (box ? b->sizeHint().width() - fm.horizontalAdvance(strip(b->text())) : 8);
            if (b->width() < textWidth || b->height() < fm.height() + 2)
                need = QStringLiteral("%1x%2 for text %3").arg(b->width()).arg(b->height()).arg(textWidth);
        } else if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) {
            if (g->width() < fm.horizontalAdvance(strip(g->title())) + 16)
                need = QStringLiteral("width %1 for its title").arg(g->width());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->width() < c->minimumSizeHint().width())
                need = QStringLiteral("width %1 < %2").arg(c->width()).arg(c->minimumSizeHint().width());
        }
        if (!need.isEmpty())
            problems << QStringLiteral("%1 \"%2\" clipped: %3").arg(name(w), w->property("text").toString(), need);

        // Siblings that overlap.
        QList<QWidget*> kids;
        if (w == window || !inside(w)) {
            for (QObject* o : w->children()) {
                auto* k = qobject_cast<QWidget*>(o);
                if (k && k->isVisibleTo(window) && !k->isWindow() && !inside(k))
                    kids << k;
            }
        }
        if (qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QStatusBar*>(w))
            kids.clear();
        for (int i = 0; i < kids.size(); ++i)
            for (int j = i + 1; j < kids.size(); ++j)
                if (kids[i]->geometry().intersects(kids[j]->geometry()))
                    problems << QStringLiteral("%1 overlaps %2").arg(name(kids[i]), name(kids[j]));
    }
    return problems;
}
