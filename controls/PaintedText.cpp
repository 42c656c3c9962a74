/*
 * Makes text that a widget paints itself readable to assistive tools. A factory gives each widget
 * that is a PaintedTextSource an accessible interface, which offers the texts either joined as the
 * widget's name or as one child item each, depending on its role. Both read the list through
 * ShownTexts, which caches it until PaintedTextsChanged drops it. A widget must therefore call
 * PaintedTextsChanged whenever its texts change, or the old ones go on being told.
 */
#include "controls/PaintedText.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QStringList>
#include <map>
#include <optional>

namespace {

// A cross cast at run time: null for a widget that does not also derive from PaintedTextSource.
PaintedTextSource* SourceOf(QWidget* w)
{
    return w ? dynamic_cast<PaintedTextSource*>(w) : nullptr;
}

// One painted text of a widget of several: a child without an object of its
// own, read from the widget each time it is asked, so it always tells what
// the widget shows now.
class PaintedTextItem : public QAccessibleInterface {
public:
    PaintedTextItem(QWidget* widget, int index)
        : widget_(widget)
        , index_(index)
    {
    }

    // An item turns invalid when its widget is gone or the list has become too short for its
    // index, and valid again if the list grows back.
    bool isValid() const override { return item().has_value(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return widget_ ? QAccessible::queryAccessibleInterface(widget_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        const std::optional<PaintedText> i = item();
        if (!i)
            return {};
        if (t == QAccessible::Name)
            return i->text;
        if (t == QAccessible::Description)
            return i->description;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const std::optional<PaintedText> i = item();
        if (!i || !widget_)
            return {};
        // The text's rectangle is in widget coordinates, while accessibility wants screen
        // coordinates; only the corner moves, the size stays.
        return {widget_->mapToGlobal(i->rect.topLeft()), i->rect.size()};
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = !widget_ || !widget_->isVisible();
        return s;
    }

private:
    // Looks the text up afresh and returns a copy, so the caller's text does not depend on the
    // cached list staying as it is.
    std::optional<PaintedText> item() const
    {
        PaintedTextSource* source = SourceOf(widget_.data());
        if (!source)
            return std::nullopt;
        const std::vector<PaintedText>& texts = source->ShownTexts();
        if (index_ < 0 || size_t(index_) >= texts.size())
            return std::nullopt;
        return texts[size_t(index_)];
    }

    // Turns null when the widget is destroyed, which the methods above test for.
    QPointer<QWidget> widget_;
    int index_;
};

// The interface of the widget itself. Real child widgets keep their places and the painted texts
// are numbered after them: with 2 child widgets and 3 texts there are 5 children, and child 3 is
// text 1.
class PaintedTextWidget : public QAccessibleWidget {
public:
    PaintedTextWidget(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }
    // The items were registered under ids by child(), so they are removed by id here.
    ~PaintedTextWidget() override
    {
        for (const auto& [index, id] : items_)
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override
    {
        // A name given to the widget explicitly wins; otherwise the texts "Speed" and "12" are
        // read as "Speed 12".
        if (t == QAccessible::Name && role() == QAccessible::StaticText && widget()->accessibleName().isEmpty()) {
            QStringList all;
            for (const PaintedText& p : texts())
                all << p.text;
            return all.join(QLatin1Char(' '));
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return QAccessibleWidget::childCount() + itemCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const int item = index - widgets;
        if (item >= itemCount())
            return nullptr;
        // An item is made when first asked for and kept under its index, so the same child always
        // has the same interface. Items beyond a shortened list stay registered but are no longer
        // handed out.
        auto it = items_.find(item);
        if (it == items_.end())
            it = items_.emplace(item, QAccessible::registerAccessibleInterface(new PaintedTextItem(widget(), item))).first;
        return QAccessible::accessibleInterface(it->second);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (const auto& [index, id] : items_)
            if (QAccessible::accessibleInterface(id) == child)
                return QAccessibleWidget::childCount() + index;
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    // Asked of the widget each time: while a widget is taken apart it is no
    // source any more, and then it has no texts.
    const std::vector<PaintedText>& texts() const
    {
        // Static because the function returns a reference, which must outlive the call.
        static const std::vector<PaintedText> none;
        PaintedTextSource* source = SourceOf(widget());
        return source ? source->ShownTexts() : none;
    }
    // With the StaticText role the texts already form the name, so they are not offered a second
    // time as children.
    int itemCount() const { return role() == QAccessible::StaticText ? 0 : int(texts().size()); }

    // Mutable because child() is const but adds the items it makes.
    mutable std::map<int, QAccessible::Id> items_;
};

// Qt asks this for objects of all kinds; null leaves the object to the other factories.
QAccessibleInterface* PaintedTextFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    PaintedTextSource* source = SourceOf(widget);
    return source ? new PaintedTextWidget(widget, source->PaintedRole()) : nullptr;
}

} // namespace

void PaintedTextSource::EnablePaintedTextAccessibility()
{
    // The initializer runs once however often this is called, so the factory is installed a single
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(PaintedTextFactory);
        return true;
    }();
    (void)installed;
}

// Builds the list on the first request after a change and returns the cached one until the next.
// The reference is to the member itself, so its contents change at the next rebuild.
const std::vector<PaintedText>& PaintedTextSource::ShownTexts() const
{
    if (!shownValid_) {
        shown_ = PaintedTexts();
        shownValid_ = true;
    }
    return shown_;
}

void PaintedTextSource::PaintedTextsChanged(QWidget* widget)
{
    PaintedTextSource* source = SourceOf(widget);
    // Dropped before the event goes out, so a tool that reacts by reading gets the new texts, and
    // dropped even when no tool is active, since one may ask later.
    if (source)
        source->shownValid_ = false;
    if (!QAccessible::isActive() || !widget)
        return;
    // The kind of event matches where the texts appear: in the name for StaticText, in the
    // children otherwise.
    QAccessibleEvent event(widget, source && source->PaintedRole() == QAccessible::StaticText
                                       ? QAccessible::NameChanged
                                       : QAccessible::VisibleDataChanged);
    QAccessible::updateAccessibility(&event);
}
