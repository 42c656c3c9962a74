#pragma once
#include "link/LinkEngine.h"

#include <QString>
#include <vector>

// Records what the link writes into the parameter editor's progress controls.
struct ProgressLog : IParamProgress {
    void SetMessage(const QString& t) override { messages.push_back(t); }
    void SetProgress(int v, const QString& t) override
    {
        values.push_back(v);
        texts.push_back(t);
    }
    void EnableRefresh() override { ++refreshes; }
    std::vector<QString> messages;
    std::vector<int> values;
    std::vector<QString> texts;
    int refreshes = 0;
};
