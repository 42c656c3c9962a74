#include "params/PageControls.h"

#include "controls/MyText.h"
#include "params/SettingsPageRules.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

QLabel* PageCaption(const char* text, QWidget* parent) { return new QLabel(QString::fromLatin1(text), parent); }

QPushButton* StepButton(const char* text, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setFixedWidth(32);
    return b;
}

MyText* PageEntry(QWidget* parent, int width, Qt::Alignment alignment)
{
    auto* e = new MyText(parent);
    e->setAlignment(alignment);
    e->setFixedWidth(width);
    return e;
}

QToolButton* arrow(Qt::ArrowType type, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setArrowType(type);
    return b;
}

QString Check(MyText* entry, const EntryLimits& limits)
{
    entry->SetText(CheckEntry(entry->Text(), limits));
    return entry->Text();
}
