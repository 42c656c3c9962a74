#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

// One simulated recorder: its register map and the values a user sees move.
//
// Input registers 30001-30047 are computed at the moment they are read (model
// code, version, the recorder clock, status words, PV values, memory use);
// holding registers 40001-40074 and the twelve channel blocks 40101..41293
// are stored and start with sensible settings. The recorder clock is the PC
// clock plus whatever offset a write of 40025-40030 set.
class SimRecorder {
public:
    using Clock = std::function<QDateTime()>;

    // modelCode 10: six channels, 20: twelve. An empty clock means the PC clock.
    explicit SimRecorder(int address, int modelCode = 10, Clock clock = {});

    int Address() const { return address_; }
    int ModelCode() const { return modelCode_; }
    void SetModelCode(int code) { modelCode_ = code; }
    // (code \ 10) x 6, at most the twelve channels the register map has.
    int ChannelCount() const;
    uint16_t Version() const { return version_; }
    void SetVersion(uint16_t v) { version_ = v; }

    // True for 30001-30047, 40001-40074 and 40000 + 100n + 1..93 (n = 1..12).
    static bool IsInputRegister(int reg);
    static bool IsHoldingRegister(int reg);

    // The value of one register as a read sees it now; nothing outside the map.
    std::optional<uint16_t> ReadRegister(int reg) const;
    // count registers from first, each high byte first. Nothing when any of
    // them lies outside the map. The input block is computed once per call, so
    // a two-register value is never torn between two instants.
    std::optional<QByteArray> ReadRegisters(int first, int count) const;
    // Stores the words of data (high byte first) from first on. Only holding
    // registers are writable; false (and nothing stored) when any register of
    // the range is not one. A write into 40025-40030 sets the recorder clock.
    bool WriteRegisters(int first, const QByteArray& data);

    // Direct access for tests and the command line.
    uint16_t Holding(int reg) const;
    void SetHolding(int reg, uint16_t value);
    // Pins an input register (a burn-out or alarm bit, a memory value) to a
    // fixed value instead of the moving one; Release gives it back.
    void PinInput(int reg, uint16_t value) { pinned_[reg] = value; }
    void ReleaseInput(int reg) { pinned_.erase(reg); }

    // The recorder clock now.
    QDateTime Now() const;
    // PV of channel c (1..12) after the given seconds of running.
    double PvAt(int channel, double seconds) const;
    // The 47 input registers at the given instant.
    std::array<uint16_t, 47> InputBlockAt(const QDateTime& pcNow) const;

    // The fixed texts of a name field: "CH01".. and the unit, zero-filled.
    static QByteArray DefaultName(int channel);
    static QByteArray DefaultUnit();

private:
    void setDefaults();
    void setFloat(int reg, float v);
    void setLong(int reg, uint32_t v);
    float holdingFloat(int reg) const;
    void setText(int reg, const QByteArray& text, int registers);
    void writeClock(const std::map<int, uint16_t>& words);
    QDateTime pcNow() const;

    int address_;
    int modelCode_;
    uint16_t version_ = 0x0A01; // 1.10
    Clock clock_;
    QDateTime started_;
    qint64 clockOffsetSecs_ = 0;
    std::map<int, uint16_t> holding_;
    std::map<int, uint16_t> pinned_;
};
