#pragma once
#include <QString>
#include <optional>

class QWidget;

// CFG/SelectMC.CFG: the device the graph window shows, kept across runs.
// It is row 1 of the window's device grid: one line with its three columns
// separated by tabs (1 the device name, 2 the button cell, empty, 3 the
// MC_ID), ended by CR LF, UTF-8.
struct SelectedDevice {
    QString MC_Name;
    QString MC_ID;
    bool operator==(const SelectedDevice&) const = default;
};

QString SelectMCPath(); // <program folder>/CFG/SelectMC.CFG

// Nothing when the file is missing, unreadable or holds no line.
std::optional<SelectedDevice> LoadSelectMC(const QString& path = SelectMCPath());
// Replaces the file (the CFG folder is created when missing); a failure is
// reported in a message box and false returned.
bool SaveSelectMC(const SelectedDevice& device, QWidget* parent = nullptr, const QString& path = SelectMCPath());
