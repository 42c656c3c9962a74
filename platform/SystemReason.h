#pragma once
#include <QString>
#include <cstring>

// The system's text for an errno value, as the programs show it in their
// messages.
inline QString SystemReason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}
