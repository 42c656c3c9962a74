#pragma once
#include "common/Colour.h"
#include "controls/GridView.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGlyphRun>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringList>
#include <QTableView>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>

// How many characters of a text no installed font can draw: they would show
// as empty boxes. Qt falls back from the font to any font that has the
// character, so a missing glyph means none has it.
inline int MissingGlyphCount(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    int missing = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            missing += glyph == 0 ? 1 : 0;
    return missing;
}

// The width a window needs for its title to show whole in a title bar: the
// title in a bold face a little larger than the window's, beside the bar's
// icon and its buttons.
inline int TitleBarWidth(const QWidget* window)
{
    QFont f = window->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() * 1.1 : 11);
    return QFontMetrics(f).horizontalAdvance(window->windowTitle()) + 140;
}

// What keeps a shown window's texts from being read: a label, button, check
// box, group title or choice list narrower or lower than its text needs, a
// text (the title included) with characters no font can draw, and controls
// that overlap one another. Empty when every text is readable.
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
        // Every text shown, the parts of composite controls (a message box's
        // text) included.
        if (w == window || (w->isVisibleTo(window) && !w->isWindow())) {
            QStringList texts;
            if (w == window)
                texts << w->windowTitle();
            if (auto* l = qobject_cast<QLabel*>(w))
                texts << l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                texts << b->text();
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                texts << g->title();
            else if (auto* c = qobject_cast<QComboBox*>(w))
                texts << c->currentText();
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                texts << e->text();
            for (const QString& t : texts)
                if (const int n = MissingGlyphCount(t, w->font()))
                    problems << QStringLiteral("%1 \"%2\": %3 characters no font can draw").arg(name(w), t).arg(n);
        }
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

// A window that opens too narrow for its title: the title bar cuts it.
inline QStringList TitleProblems(QWidget* window)
{
    if (window->windowTitle().isEmpty() || window->width() >= TitleBarWidth(window))
        return {};
    return {QStringLiteral("%1: width %2 cuts the title \"%3\" (needs %4)")
                .arg(window->objectName(), QString::number(window->width()), window->windowTitle(),
                     QString::number(TitleBarWidth(window)))};
}

// What keeps a table from showing what it holds at its size: a shown column
// that does not lie whole inside the view, is narrower than its heading or
// than a text of a row on screen (which would be cut or wrapped), row
// headings narrower than their numbers, a row lower than its text, sideways
// scrolling, and, with allRows, a row that does not lie whole inside the view.
inline QStringList TableProblems(QTableView* view, bool allRows)
{
    QStringList problems;
    const QString name = view->objectName().isEmpty() ? QStringLiteral("table") : view->objectName();
    QAbstractItemModel* model = view->model();
    if (!model)
        return problems;
    const QFontMetrics fm = view->fontMetrics();
    const int viewW = view->viewport()->width();
    const int viewH = view->viewport()->height();
    if (view->horizontalScrollBar()->maximum() > 0)
        problems << QStringLiteral("%1 scrolls sideways").arg(name);

    // The rows on screen.
    int firstRow = view->rowAt(0);
    int lastRow = view->rowAt(viewH - 1);
    if (firstRow < 0)
        firstRow = 0;
    if (lastRow < 0)
        lastRow = model->rowCount() - 1;

    auto headingWidth = [&](int col) { // a heading a column shares with others counts shared
        if (auto* grid = qobject_cast<GridView*>(view); grid && grid->grid()) {
            int need = 0;
            for (const GridHeaderCell& c : GridHeaderCells(*grid->grid(), 1, grid->grid()->MaxCols())) {
                if (col + 1 < c.col || col + 1 >= c.col + c.cols)
                    continue;
                int shown = 0;
                for (int k = c.col; k < c.col + c.cols; ++k)
                    shown += view->isColumnHidden(k - 1) ? 0 : 1;
                need = std::max(need, (fm.horizontalAdvance(c.text) + 4 + shown - 1) / std::max(1, shown));
            }
            return need;
        }
        return fm.horizontalAdvance(model->headerData(col, Qt::Horizontal).toString()) + 4;
    };

    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        const int x = view->columnViewportPosition(c);
        const int w = view->columnWidth(c);
        if (x < 0 || x + w > viewW)
            problems << QStringLiteral("%1 column %2 lies at %3..%4 of %5").arg(name).arg(c + 1).arg(x).arg(x + w).arg(viewW);
        if (w < headingWidth(c))
            problems << QStringLiteral("%1 column %2 width %3 < its heading %4").arg(name).arg(c + 1).arg(w).arg(headingWidth(c));
        for (int r = firstRow; r <= lastRow && r >= 0; ++r) {
            if (view->isRowHidden(r) || view->columnSpan(r, c) > 1)
                continue;
            const QString text = model->data(model->index(r, c)).toString();
            const int need = fm.horizontalAdvance(text) + 6;
            if (!text.isEmpty() && w < need) {
                problems << QStringLiteral("%1 column %2 width %3 cuts \"%4\" (%5)").arg(name).arg(c + 1).arg(w).arg(text).arg(need);
                break;
            }
        }
    }
    if (view->verticalHeader()->isVisible()) {
        const int need = fm.horizontalAdvance(QString::number(model->rowCount())) + 4;
        if (view->verticalHeader()->width() < need)
            problems << QStringLiteral("%1 row headings width %2 < %3").arg(name).arg(view->verticalHeader()->width()).arg(need);
    }
    for (int r = allRows ? 0 : firstRow; r <= (allRows ? model->rowCount() - 1 : lastRow) && r >= 0; ++r) {
        if (view->isRowHidden(r))
            continue;
        const int y = view->rowViewportPosition(r);
        const int h = view->rowHeight(r);
        if (h < fm.height())
            problems << QStringLiteral("%1 row %2 height %3 < its text %4").arg(name).arg(r + 1).arg(h).arg(fm.height());
        if (allRows && (y < 0 || y + h > viewH))
            problems << QStringLiteral("%1 row %2 lies at %3..%4 of %5").arg(name).arg(r + 1).arg(y).arg(y + h).arg(viewH);
    }
    if (allRows && view->verticalScrollBar()->maximum() > 0)
        problems << QStringLiteral("%1 scrolls up and down").arg(name);
    auto* header = view->horizontalHeader();
    if (header->isVisible()) {
        const int rows = qobject_cast<GridView*>(view) && static_cast<GridView*>(view)->grid()
                             ? 1 + static_cast<GridView*>(view)->grid()->ColHeaderRows()
                             : 1;
        if (header->height() / rows < fm.height())
            problems << QStringLiteral("%1 heading rows of %2 < their text %3").arg(name).arg(header->height() / rows).arg(fm.height());
    }
    return problems;
}

// The contrast of a control's text against what it is drawn on, as a shot of
// the window shows it: inside the control (less the border its frame takes),
// each pixel row's most common colour is the background there, and the text
// is the pixel that stands out most from its row's background.
inline double DrawnTextContrast(const QImage& shot, const QRect& area, int border)
{
    const QRect r = area.adjusted(border, border, -border, -border).intersected(shot.rect());
    double best = 1.0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QHash<QRgb, int> count;
        for (int x = r.left(); x <= r.right(); ++x)
            ++count[shot.pixel(x, y)];
        QRgb back = 0;
        int most = -1;
        for (auto it = count.cbegin(); it != count.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                back = it.key();
            }
        for (auto it = count.cbegin(); it != count.cend(); ++it)
            best = std::max(best, ContrastRatio(QColor(it.key()), QColor(back)));
    }
    return best;
}

// Controls of a shown window whose text keeps less than the least contrast
// against its own background: buttons, labels and entries, enabled or
// disabled (their text as drawn, disabled ones greyed).
inline QStringList ContrastProblems(QWidget* window, double least = kMinTextContrast)
{
    QStringList problems;
    const QImage shot = window->grab().toImage();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || w->visibleRegion().isEmpty())
            continue;
        // The border a frame, a focus mark or a button's edge takes.
        QString text;
        int border = 0;
        if (auto* b = qobject_cast<QAbstractButton*>(w);
            b && !qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b)) {
            text = b->text();
            border = 4;
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            text = l->text();
            border = l->frameWidth() > 0 ? l->frameWidth() + 1 : 0;
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            text = e->text();
            border = 3;
        }
        if (text.trimmed().isEmpty())
            continue;
        const QRect area(w->mapTo(window, QPoint(0, 0)), w->size());
        const double c = DrawnTextContrast(shot, area, border);
        if (c < least)
            problems << QStringLiteral("%1 \"%2\"%3: contrast %4 < %5")
                            .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(), text,
                                 w->isEnabled() ? QString() : QStringLiteral(" (disabled)"))
                            .arg(c, 0, 'f', 2)
                            .arg(least);
    }
    return problems;
}
