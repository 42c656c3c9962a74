#pragma once
#include "link/ZtProgram.h"

#include <QByteArray>
#include <cstdint>

// Turns a good function-3 reply into table text.
//
// command: the command code of the answered request (CurrentCommand).
// reply: the complete reply as received (address, function, byte count, data
// from byte 3, CRC last).
// pollIndex: index in DeviceIds of the recorder that answered; its row is
// pollIndex + 1. selectedIndex: index of the selected recorder; only its poll
// replies change ChannelCount.
//
// Poll replies (11) go into sprdMon, common-block replies (100, 200) into
// sprdP_Common, channel-block replies (101..112, 201..212) into column n of
// sprdP_CH; every reply marks sprdMon column 1 "OK". Registers that lie
// outside the reply are skipped.
void DecodeReadReply(LiveTables& tables, mdlZT640& zt, int32_t pollIndex, int32_t selectedIndex,
                     int32_t command, const QByteArray& reply);

// The same over the program-wide set, with PollIndex and SelectedIndex.
inline void DecodeReadReply(ZtProgram& program, int32_t command, const QByteArray& reply)
{
    DecodeReadReply(program.Tables, program.ZT, program.Comm.PollIndex, program.Comm.SelectedIndex,
                    command, reply);
}

// ChannelCount from a model code: (code \ 10) x 6, at most 12.
int32_t ChannelCountOfModel(uint32_t modelCode);
