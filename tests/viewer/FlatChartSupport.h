#pragma once
#include "tests/viewer/ViewerTestSupport.h"

#include <gtest/gtest.h>

// A device of the given name whose channel 1 lies flat at 50 on a 0..100
// scale (the other channels hold no values), a sample a minute from
// 2010-06-15 10:00:00 to 11:00:00, loaded into a graph window: the curve
// crosses the plot on y 3600.
inline std::unique_ptr<ViewerWindow> LoadFlatChannel1(ViewerFolder& folder, const QString& deviceName)
{
    const qint64 device = folder.AddDevice(deviceName);
    const qint64 file = folder.AddFile(device, QStringLiteral("A.ZTD"), QStringLiteral("2010-06-15 10:00:00"),
                                       QStringLiteral("2010-06-15 11:00:00"));
    std::vector<ViewerFolder::Channel> ch;
    for (int n = 1; n <= 6; ++n)
        ch.push_back({n, QStringLiteral("CH%1").arg(n), 1, 100, 0, "C"});
    folder.AddChannels(file, ch);
    folder.AddSeries(file, QStringLiteral("2010-06-15 10:00:00"), 61, 60, [](int, int channel) {
        return channel == 1 ? std::optional<QString>(QStringLiteral("50")) : std::nullopt;
    });
    auto w = std::make_unique<ViewerWindow>();
    w->Choose(deviceName, device);
    (*w)->btnLoad_Click();
    EXPECT_EQ((*w)->State().Store.SampleCount(), 61);
    return w;
}
