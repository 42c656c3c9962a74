#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// Command codes of the link. A window posts one into PendingCommand; the
// scheduler takes it over on its next tick.
enum : int32_t {
    CMD_NONE = 0,
    CMD_POLL = 11,
    CMD_SCAN = 99,
    CMD_READ_COMMON = 100,      // + n: channel block n
    CMD_UPLOAD_COMMON = 200,    // + n: channel block n
    CMD_DOWNLOAD_RANGE = 500,   // + n
    CMD_DOWNLOAD_NAME = 520,    // + n
    CMD_DOWNLOAD_CHANNEL = 540, // + n
    CMD_DOWNLOAD_COMMON1 = 553,
    CMD_DOWNLOAD_COMMON2 = 554,
    CMD_SEND_FRAME = 601,
};

// The program-wide link variables. One instance lives for the whole run of
// ZT640 (owned beside the main window); tests make a fresh one each.
struct mdlComm {
    int32_t CurrentCommand = 0;
    int32_t PendingCommand = 0;  // the mailbox; 0 = empty
    int32_t PollIndex = 0;       // index into DeviceIds of the current request
    int32_t ForcedPollIndex = 0; // index for the next request; -1 = none

    std::vector<int32_t> DeviceIds; // Modbus addresses in list order; element k is row k + 1 of the recorder tables
    std::vector<bool> DevicePresent; // parallel to DeviceIds: answered the presence scan
    int32_t LastDeviceIndex = -1;    // upper bound of DeviceIds

    int32_t SelectedDevice = 0; // address of the selected recorder; 0 = none yet
    int32_t SelectedIndex = 0;  // its index in DeviceIds

    QByteArray TxFrame; // a complete write frame prepared by a window for CMD_SEND_FRAME

    // Port settings as read from Comm.CFG.
    QString CommPort, CommBaud, CommParity, CommDataBits, CommStopBits, CommProtocol;

    // PollIndex + 1 if that is still in the list, otherwise 0 (the scan has
    // reached its end).
    int32_t NextScanIndex() const;
    // First present recorder from start up to the end of the list (from 0
    // when start is past the end); -1 when none.
    int32_t FindPresentDevice(int32_t start) const;
    // SelectedIndex := first index whose address is SelectedDevice; unchanged
    // when no listed recorder has that address.
    void FindSelectedIndex();
    // True when index names a listed recorder.
    bool IsListed(int32_t index) const { return index >= 0 && index <= LastDeviceIndex && size_t(index) < DeviceIds.size(); }
};

// Program-wide values of the main module.
struct mdlZT640 {
    int32_t ChannelCount = 6; // input channels of the selected recorder
    bool ParamReadDone = false; // set when the silent parameter read ends; cleared by the clock window
    // Set when the link gives up a prepared write (CMD_SEND_FRAME): the
    // recorder failed it three times in a row, or the port closed before it
    // was answered. The clock window clears it when it posts a write.
    bool SendFrameFailed = false;
    // Set when the read that follows the echo of a prepared write is given
    // up (or cut off by the port closing): the recorder took the write, but
    // what it now holds could not be read. The clock window clears it when
    // it posts a write.
    bool ReadBackFailed = false;
};
