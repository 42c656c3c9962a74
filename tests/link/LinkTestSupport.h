#pragma once
#include "link/DeviceList.h"
#include "link/LinkEngine.h"
#include "link/ZtProgram.h"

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
    void DownloadEnded(DownloadEnd how, int32_t step) override { ends.push_back({how, step}); }
    void UploadGivenUp() override { ++uploadsGivenUp; }
    struct End {
        DownloadEnd how;
        int32_t step;
        bool operator==(const End&) const = default;
    };
    std::vector<QString> messages;
    std::vector<End> ends;
    std::vector<int> values;
    std::vector<QString> texts;
    int refreshes = 0;
    int uploadsGivenUp = 0;
};

// Lists the given recorder addresses (rows in the recorder tables included)
// and sets the port to COM3 at 19200,N,8,1.
inline void ListRecorders(ZtProgram& p, const std::vector<int>& ids)
{
    SetDeviceList(p.Comm, p.Tables, std::vector<int32_t>(ids.begin(), ids.end()));
    p.Comm.CommPort = "COM3";
    p.Comm.CommBaud = "19200";
    p.Comm.CommParity = "N";
    p.Comm.CommDataBits = "8";
    p.Comm.CommStopBits = "1";
}
