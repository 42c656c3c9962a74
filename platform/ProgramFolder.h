#pragma once
#include <QString>

// The program folder: where the settings files, CFG/ and DB/ live. It is the
// executable's folder unless a test has pointed it elsewhere.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);
// ProgramFolder() + "/" + relative
QString ProgramPath(const QString& relative);
