/*
 * Holds the recorder's parameter map as two constant tables, one for common parameters and one
 * shared by all channels, and answers lookups into them. A lookup runs either from a row number
 * straight to its entry, or from key text through a linear search to a row number. Both directions
 * rely on entry i holding row i + 1, so entries must stay in row order without gaps. Each entry
 * ties one parameter's register to its place in the record and to the way its cell is shown.
 * Everything is fixed at compile time, so no call order or setup is needed.
 */
#include "common/ParamKeys.h"

#include <array>
#include <string_view>

namespace {

// Descriptions are the recorder's own texts, character for character (the
// missing blank of "ALARM1 - HYST." and the double blank of
// "RS232 -  D.LENGTH" included).
// clang-format off
constexpr std::array<ParamKey, kCommonRows> kCommon{{
    {1, "RECORD_ONOFF", "RECORD_ONOFF", "RECORD TO SD CARD", 40001, ParamRegType::U16, 788, ParamField::I2, 0, ParamKind::Coded, ParamVocab::OnOff},
    {2, "SCREEN_DISPLAY_MODE", "SCREEN_DISPLAY_MODE", "SCREEN_DISPLAY_MODE", 40002, ParamRegType::U16, 1024, ParamField::I2, 0, ParamKind::Coded, ParamVocab::DisplayMode},
    {3, "RULER_ONOFF", "RULER_ONOFF", "RULER", 40003, ParamRegType::U16, 1026, ParamField::I2, 0, ParamKind::Coded, ParamVocab::OnOff},
    {4, "TEXTBAR_ONOFF", "TEXTBAR_ONOFF", "TEXTBAR", 40004, ParamRegType::U16, 1028, ParamField::I2, 0, ParamKind::Coded, ParamVocab::OnOff},
    {5, "ALARM_MARK_ONOFF", "ALARM_MARK_ONOFF", "AL. MARK", 40005, ParamRegType::U16, 1036, ParamField::I2, 0, ParamKind::Coded, ParamVocab::OnOff},
    {6, "SCROLL_SPEED_TIME", "SCROLL_SPEED_TIME", "SCROLL SPEED(sec)", 40006, ParamRegType::U16, 1038, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {7, "TEXTVIEW_WINDOW_NUMBER", "TEXTVIEW_WINDOW_NUMBER", "TEXT-VIEW : WINDOW NUMBER", 40007, ParamRegType::U16, 1030, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {8, "HISTVIEW_SCROLL_DIRECTION", "HISTVIEW_SCROLL_DIRECTION", "HISTORY-VIEW : TREND DIRECTION", 40008, ParamRegType::U16, 1050, ParamField::I2, 0, ParamKind::Coded, ParamVocab::Direction},
    {9, "HISTVIEW_READFROM", "HISTVIEW_READFROM", "HISTORY-VIEW : READ FROM", 40009, ParamRegType::U16, 1048, ParamField::I2, 0, ParamKind::Coded, ParamVocab::ReadFrom},
    {10, "SAVE_PERIOD_TIME", "SAVE_PERIOD_TIME", "RECORD PERIOD(sec)", 40010, ParamRegType::U16, 1040, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {11, "BLACKOUT_RESUME_ONOFF", "BLOCKOUT_RESUME_ONOFF", "BLACKOUT RESUME", 40011, ParamRegType::U16, 1042, ParamField::I2, 0, ParamKind::Coded, ParamVocab::OnOff},
    {12, "BEEP_ONOFF", "BEEP_ONOFF", "BEEP SOUND", 40012, ParamRegType::U16, 1044, ParamField::I2, 0, ParamKind::Coded, ParamVocab::OnOff},
    {13, "SCREEN_SAVER_TIME", "SCREEN_SAVER_TIME", "SCREEN SAVER(min)", 40013, ParamRegType::U16, 1046, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {14, "RECORD_WITH_BUFFER", "RECORD_WITH_BUFFER", "REC. WITH BUFFER", 40014, ParamRegType::U16, 1034, ParamField::I2, 0, ParamKind::Coded, ParamVocab::OnOff},
    {15, "BACKGROUND_COLOR", "BACKGROUND_COLOR", "SCREEN COLOR", 40015, ParamRegType::U16, 1066, ParamField::I2, 0, ParamKind::Coded, ParamVocab::ScreenColour},
    {16, "DISPLAY_LANGUAGE", "DISPLAY_LANGUAGE", "LANGUAGE", 40016, ParamRegType::U16, 1068, ParamField::I2, 0, ParamKind::Coded, ParamVocab::Language},
    {17, "RESERVED", "RESERVED", "RESERVED (X)", 40017, ParamRegType::U16, -1, ParamField::None, 0, ParamKind::None, ParamVocab::None},
    {18, "RESERVE_RUN_ONOFF", "RESERVE_RUN_ONOFF", "RESERVE RUN - ONOFF", 40018, ParamRegType::U16, 1064, ParamField::I2, 0, ParamKind::Coded, ParamVocab::OnOff},
    {19, "RESERVE_RUN_YEAR", "RESERVE_RUN_YEAR", "RESERVE RUN - YEAR", 40019, ParamRegType::U16, 1052, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {20, "RESERVE_RUN_MONTH", "RESERVE_RUN_MONTH", "RESERVE RUN - MONTH", 40020, ParamRegType::U16, 1054, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {21, "RESERVE_RUN_DAY", "RESERVE_RUN_DAY", "RESERVE RUN - DAY", 40021, ParamRegType::U16, 1056, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {22, "RESERVE_RUN_HOUR", "RESERVE_RUN_HOUR", "RESERVE RUN - HOUR", 40022, ParamRegType::U16, 1058, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {23, "RESERVE_RUN_MINUTE", "RESERVE_RUN_MINUTE", "RESERVE RUN - MINUTE", 40023, ParamRegType::U16, 1060, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {24, "RESERVE_RUN_SECOND", "RESERVE_RUN_SECOND", "RESERVE RUN - SECOND", 40024, ParamRegType::U16, 1062, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {25, "SYSTEM_DATE_YEAR", "SYSTEM_DATE_YEAR", "SYSTEM DATE - YEAR", 40025, ParamRegType::U16, -1, ParamField::None, 0, ParamKind::Number, ParamVocab::None},
    {26, "SYSTEM_DATE_MONTH", "SYSTEM_DATE_MONTH", "SYSTEM DATE - MONTH", 40026, ParamRegType::U16, -1, ParamField::None, 0, ParamKind::Number, ParamVocab::None},
    {27, "SYSTEM_DATE_DAY", "SYSTEM_DATE_DAY", "SYSTEM DATE - DAY", 40027, ParamRegType::U16, -1, ParamField::None, 0, ParamKind::Number, ParamVocab::None},
    {28, "SYSTEM_DATE_HOUR", "SYSTEM_DATE_HOUR", "SYSTEM DATE - HOUR", 40028, ParamRegType::U16, -1, ParamField::None, 0, ParamKind::Number, ParamVocab::None},
    {29, "SYSTEM_DATE_MINUTE", "SYSTEM_DATE_MINUTE", "SYSTEM DATE - MINUTE", 40029, ParamRegType::U16, -1, ParamField::None, 0, ParamKind::Number, ParamVocab::None},
    {30, "SYSTEM_DATE_SECOND", "SYSTEM_DATE_SECOND", "SYSTEM DATE - SECOND", 40030, ParamRegType::U16, -1, ParamField::None, 0, ParamKind::Number, ParamVocab::None},
    {31, "RS232_MAC_NUMBER", "RS232_MAC_NUMBER", "RS232 - MACHINE ADDRESS", 40031, ParamRegType::U16, 1100, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {32, "RS232_PROTOCOL_CODE", "RS232_PROTOCOL_CODE", "RS232 - PROTOCOL", 40032, ParamRegType::U16, 1102, ParamField::I2, 0, ParamKind::Coded, ParamVocab::Protocol},
    {33, "RS232_BAUDRATE_CODE", "RS232_BAUDRATE_CODE", "RS232 - BAUDRATE", 40033, ParamRegType::U16, 1104, ParamField::I2, 0, ParamKind::Coded, ParamVocab::BaudRate},
    {34, "RS232_PARITY_BIT", "RS232_PARITY_BIT", "RS232 - PARITY BIT", 40034, ParamRegType::U16, 1106, ParamField::I2, 0, ParamKind::Coded, ParamVocab::Parity},
    {35, "RS232_DATA_LENGTH", "RS232_DATA_LENGTH", "RS232 -  D.LENGTH", 40035, ParamRegType::U16, 1108, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {36, "RS232_STOP_BIT", "RS232_STOP_BIT", "RS232 - STOP BIT", 40036, ParamRegType::U16, 1110, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {37, "RS232_DELAY_TIME", "RS232_DELAY_TIME", "RS232 - RESP.TIME(ms)", 40037, ParamRegType::U16, 1112, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {38, "RS485_MAC_NUMBER", "RS485_MAC_NUMBER", "RS422/485 - MACHINE ADDRESS", 40038, ParamRegType::U16, 1114, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {39, "RS485_PROTOCOL_CODE", "RS485_PROTOCOL_CODE", "RS422/485 - PROTOCOL", 40039, ParamRegType::U16, 1116, ParamField::I2, 0, ParamKind::Coded, ParamVocab::Protocol},
    {40, "RS485_BAUDRATE_CODE", "RS485_BAUDRATE_CODE", "RS422/485 - BAUDRATE", 40040, ParamRegType::U16, 1118, ParamField::I2, 0, ParamKind::Coded, ParamVocab::BaudRate},
    {41, "RS485_PARITY_BIT", "RS485_PARITY_BIT", "RS422/485 - PARITY BIT", 40041, ParamRegType::U16, 1120, ParamField::I2, 0, ParamKind::Coded, ParamVocab::Parity},
    {42, "RS485_DATA_LENGTH", "RS485_DATA_LENGTH", "RS422/485 - D.LENGTH", 40042, ParamRegType::U16, 1122, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {43, "RS485_STOP_BIT", "RS485_STOP_BIT", "RS422/485 - STOP BIT", 40043, ParamRegType::U16, 1124, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {44, "RS485_DELAY_TIME", "RS485_DELAY_TIME", "RS422/485 - RESP.TIME(ms)", 40044, ParamRegType::U16, 1126, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {45, "DI01_LEVEL", "DI01_LEVEL", "DI01 - LEVEL", 40045, ParamRegType::U16, 1128, ParamField::I2, 0, ParamKind::Coded, ParamVocab::InputLevel},
    {46, "DI01_RCD", "DI01_RCD", "DI01 - RECORD", 40046, ParamRegType::U16, 1130, ParamField::I2, 0, ParamKind::Coded, ParamVocab::RecordAction},
    {47, "DI01_RYO", "DI01_RYO", "DI01 - OUTPUT RELAY NO.", 40047, ParamRegType::U16, 1134, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {48, "DI01_RYT", "DI01_RYT", "DI01 - OUTPUT ON-TIME(sec)", 40048, ParamRegType::U32, 1136, ParamField::I4, 0, ParamKind::Number, ParamVocab::None},
    {49, "DI02_LEVEL", "DI02_LEVEL", "DI02 - LEVEL", 40050, ParamRegType::U16, 1140, ParamField::I2, 0, ParamKind::Coded, ParamVocab::InputLevel},
    {50, "DI02_RCD", "DI02_RCD", "DI02 - RECORD", 40051, ParamRegType::U16, 1142, ParamField::I2, 0, ParamKind::Coded, ParamVocab::RecordAction},
    {51, "DI02_RYO", "DI02_RYO", "DI02 - OUTPUT RELAY NO.", 40052, ParamRegType::U16, 1146, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {52, "DI02_RYT", "DI02_RYT", "DI02 - OUTPUT ON-TIME(sec)", 40053, ParamRegType::U32, 1148, ParamField::I4, 0, ParamKind::Number, ParamVocab::None},
    {53, "DI03_LEVEL", "DI03_LEVEL", "DI03 - LEVEL", 40055, ParamRegType::U16, 1152, ParamField::I2, 0, ParamKind::Coded, ParamVocab::InputLevel},
    {54, "DI03_RCD", "DI03_RCD", "DI03 - RECORD", 40056, ParamRegType::U16, 1154, ParamField::I2, 0, ParamKind::Coded, ParamVocab::RecordAction},
    {55, "DI03_RYO", "DI03_RYO", "DI03 - OUTPUT RELAY NO.", 40057, ParamRegType::U16, 1158, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {56, "DI03_RYT", "DI03_RYT", "DI03 - OUTPUT ON-TIME(sec)", 40058, ParamRegType::U32, 1160, ParamField::I4, 0, ParamKind::Number, ParamVocab::None},
    {57, "DI04_LEVEL", "DI04_LEVEL", "DI04 - LEVEL", 40060, ParamRegType::U16, 1164, ParamField::I2, 0, ParamKind::Coded, ParamVocab::InputLevel},
    {58, "DI04_RCD", "DI04_RCD", "DI04 - RECORD", 40061, ParamRegType::U16, 1166, ParamField::I2, 0, ParamKind::Coded, ParamVocab::RecordAction},
    {59, "DI04_RYO", "DI04_RYO", "DI04 - OUTPUT RELAY NO.", 40062, ParamRegType::U16, 1170, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {60, "DI04_RYT", "DI04_RYT", "DI04 - OUTPUT ON-TIME(sec)", 40063, ParamRegType::U32, 1172, ParamField::I4, 0, ParamKind::Number, ParamVocab::None},
    {61, "DI05_LEVEL", "DI05_LEVEL", "DI05 - LEVEL", 40065, ParamRegType::U16, 1176, ParamField::I2, 0, ParamKind::Coded, ParamVocab::InputLevel},
    {62, "DI05_RCD", "DI05_RCD", "DI05 - RECORD", 40066, ParamRegType::U16, 1178, ParamField::I2, 0, ParamKind::Coded, ParamVocab::RecordAction},
    {63, "DI05_RYO", "DI05_RYO", "DI05 - OUTPUT RELAY NO.", 40067, ParamRegType::U16, 1182, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {64, "DI05_RYT", "DI05_RYT", "DI05 - OUTPUT ON-TIME(sec)", 40068, ParamRegType::U32, 1184, ParamField::I4, 0, ParamKind::Number, ParamVocab::None},
    {65, "DI06_LEVEL", "DI06_LEVEL", "DI06 - LEVEL", 40070, ParamRegType::U16, 1188, ParamField::I2, 0, ParamKind::Coded, ParamVocab::InputLevel},
    {66, "DI06_RCD", "DI06_RCD", "DI06 - RECORD", 40071, ParamRegType::U16, 1190, ParamField::I2, 0, ParamKind::Coded, ParamVocab::RecordAction},
    {67, "DI06_RYO", "DI06_RYO", "DI06 - OUTPUT RELAY NO.", 40072, ParamRegType::U16, 1194, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {68, "DI06_RYT", "DI06_RYT", "DI06 - OUTPUT ON-TIME(sec)", 40073, ParamRegType::U32, 1196, ParamField::I4, 0, ParamKind::Number, ParamVocab::None},
}};

// Registers run on without gaps, so each reg is the previous one plus that type's width: CHAR5
// takes 5, CHAR3 takes 3, U32 and FLOAT take 2, U16 takes 1. CH_NAME at 1 therefore puts UNIT_NAME
// at 6, and ALARM04_RYT at 92 ends on 93, the block's last register. Byte offsets follow a
// different order and must be set separately. From one alarm to the next, registers advance by 13
// and byte offsets by 28: the SV rows sit at 42, 55, 68, 81 and at 108, 136, 164, 192.
constexpr std::array<ParamKey, kChannelRows> kChannel{{
    {1, "CH_NAME", "CH_NAME", "CHANNEL NAME", 1, ParamRegType::CHAR5, 216, ParamField::Name, 10, ParamKind::Name, ParamVocab::None},
    {2, "UNIT_NAME", "UNIT_NAME", "UNIT", 6, ParamRegType::CHAR3, 204, ParamField::Name, 6, ParamKind::Name, ParamVocab::None},
    {3, "DISP_ONOFF", "DISP_ONOFF", "DISPLAY ON/OFF", 9, ParamRegType::U16, 0, ParamField::I2, 0, ParamKind::Coded, ParamVocab::OnOff},
    {4, "RANGE_CODE", "RANGE_CODE", "INPUT TYPE CODE", 10, ParamRegType::U16, 4, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {5, "SCALE_ONOFF", "SCALE_ONOFF", "SCALE ON/OFF", 11, ParamRegType::U16, 6, ParamField::I2, 0, ParamKind::Coded, ParamVocab::OnOff},
    {6, "FP_LOCATE", "FP_LOCATE", "POINT", 12, ParamRegType::U16, 14, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {7, "UNIT_MODE", "UNIT_MODE", "UNIT CODE", 13, ParamRegType::U16, 8, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {8, "READ_MODE", "READ_MODE", "READ METHOD", 14, ParamRegType::U16, 10, ParamField::I2, 0, ParamKind::Coded, ParamVocab::ReadMethod},
    {9, "READ_TIME", "READ_TIME", "READ TIME(sec)", 15, ParamRegType::U16, 12, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {10, "COLOR", "COLOR", "CHANNEL COLOR", 16, ParamRegType::U16, 2, ParamField::I2, 0, ParamKind::Colour, ParamVocab::Colour},
    {11, "MATH_ONOFF", "MATH_ONOFF", "MATH. FUNCTION", 17, ParamRegType::U16, 56, ParamField::I2, 0, ParamKind::Coded, ParamVocab::OnOff},
    {12, "MATH_FTYPE", "MATH_FTYPE", "MATH. TYPE", 18, ParamRegType::U16, 58, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {13, "MATH_A_CH", "MATH_A_CH", "MATH. α CH.", 19, ParamRegType::U16, 60, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {14, "MATH_B_SELECT", "MATH_B_SELECT", "MATH. β TYPE", 20, ParamRegType::U16, 64, ParamField::I2, 0, ParamKind::Coded, ParamVocab::BetaSource},
    {15, "MATH_B_CH", "MATH_B_CH", "MATH. β CH.", 21, ParamRegType::U16, 62, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {16, "MATH_B_CONST", "MATH_B_CONST", "MATH. β CONST", 22, ParamRegType::FLOAT, 52, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {17, "USER_RANGE_MAX", "USER_RANGE_MAX", "USER RANGE MAX", 24, ParamRegType::FLOAT, 16, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {18, "USER_RANGE_MIN", "USER_RANGE_MIN", "USER RANGE MIN", 26, ParamRegType::FLOAT, 20, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {19, "SCALE_RANGE_MAX", "SCALE_RANGE_MAX", "SCALE RANGE MAX", 28, ParamRegType::FLOAT, 24, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {20, "SCALE_RANGE_MIN", "SCALE_RANGE_MIN", "SCALE RANGE MIN", 30, ParamRegType::FLOAT, 28, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {21, "DISP_RANGE_MAX", "DISP_RANGE_MAX", "DISP. RANGE MAX", 32, ParamRegType::FLOAT, 32, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {22, "DISP_RANGE_MIN", "DISP_RANGE_MIN", "DISP. RANGE MIN", 34, ParamRegType::FLOAT, 36, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {23, "OFFSET_ERROR", "OFFSET_ERROR", "INPUT ADJUST - OFFSET", 36, ParamRegType::FLOAT, 40, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {24, "HIGHPOINT_ERROR", "HIGHPOINT_ERROR", "INPUT ADJUST - HIGH POINT", 38, ParamRegType::FLOAT, 44, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {25, "LOWPOINT_ERROR", "LOWPOINT_ERROR", "INPUT ADJUST - LOW POINT", 40, ParamRegType::FLOAT, 48, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {26, "ALARM01_SV", "ALARM01_SV", "ALARM 1 - SET VALUE", 42, ParamRegType::FLOAT, 108, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {27, "ALARM01_HYS", "ALARM01_HYS", "ALARM1 - HYST.", 44, ParamRegType::FLOAT, 112, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {28, "ALARM01_RATE", "ALARM01_RATE", "ALARM 1 - RATE", 46, ParamRegType::FLOAT, 116, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {29, "ALARM01_TYPE", "ALARM01_TYPE", "ALARM 1 - TYPE", 48, ParamRegType::U16, 92, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {30, "ALARM01_CCH", "ALARM01_CCH", "ALARM 1 - WITH CH.", 49, ParamRegType::U16, 94, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {31, "ALARM01_TUNIT", "ALARM01_TUNIT", "ALARM 1 - TIME UNIT", 50, ParamRegType::U16, 96, ParamField::I2, 0, ParamKind::Coded, ParamVocab::TimeUnit},
    {32, "ALARM01_RCD", "ALARM01_RCD", "ALARM 1 - RECORD", 51, ParamRegType::U16, 98, ParamField::I2, 0, ParamKind::Coded, ParamVocab::RecordAction},
    {33, "ALARM01_RYO", "ALARM01_RYO", "ALARM 1 - OUTPUT RELAY NO.", 52, ParamRegType::U16, 102, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {34, "ALARM01_RYT", "ALARM01_RYT", "ALARM 1 - OUTPUT ON-TIME(sec)", 53, ParamRegType::U32, 104, ParamField::I4, 0, ParamKind::Number, ParamVocab::None},
    {35, "ALARM02_SV", "ALARM02_SV", "ALARM 2 - SET VALUE", 55, ParamRegType::FLOAT, 136, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {36, "ALARM02_HYS", "ALARM02_HYS", "ALARM 2 - HYST.", 57, ParamRegType::FLOAT, 140, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {37, "ALARM02_RATE", "ALARM02_RATE", "ALARM 2 - RATE", 59, ParamRegType::FLOAT, 144, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {38, "ALARM02_TYPE", "ALARM02_TYPE", "ALARM 2 - TYPE", 61, ParamRegType::U16, 120, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {39, "ALARM02_CCH", "ALARM02_CCH", "ALARM 2 - WITH CH.", 62, ParamRegType::U16, 122, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {40, "ALARM02_TUNIT", "ALARM02_TUNIT", "ALARM 2 - TIME UNIT", 63, ParamRegType::U16, 124, ParamField::I2, 0, ParamKind::Coded, ParamVocab::TimeUnit},
    {41, "ALARM02_RCD", "ALARM02_RCD", "ALARM 2 - RECORD", 64, ParamRegType::U16, 126, ParamField::I2, 0, ParamKind::Coded, ParamVocab::RecordAction},
    {42, "ALARM02_RYO", "ALARM02_RYO", "ALARM 2 - OUTPUT RELAY NO.", 65, ParamRegType::U16, 130, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {43, "ALARM02_RYT", "ALARM02_RYT", "ALARM 2 - OUTPUT ON-TIME(sec)", 66, ParamRegType::U32, 132, ParamField::I4, 0, ParamKind::Number, ParamVocab::None},
    {44, "ALARM03_SV", "ALARM03_SV", "ALARM 3 - SET VALUE", 68, ParamRegType::FLOAT, 164, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {45, "ALARM03_HYS", "ALARM03_HYS", "ALARM 3 - HYST.", 70, ParamRegType::FLOAT, 168, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {46, "ALARM03_RATE", "ALARM03_RATE", "ALARM 3 - RATE", 72, ParamRegType::FLOAT, 172, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {47, "ALARM03_TYPE", "ALARM03_TYPE", "ALARM 3 - TYPE", 74, ParamRegType::U16, 148, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {48, "ALARM03_CCH", "ALARM03_CCH", "ALARM 3 - WITH CH.", 75, ParamRegType::U16, 150, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {49, "ALARM03_TUNIT", "ALARM03_TUNIT", "ALARM 3 - TIME UNIT", 76, ParamRegType::U16, 152, ParamField::I2, 0, ParamKind::Coded, ParamVocab::TimeUnit},
    {50, "ALARM03_RCD", "ALARM03_RCD", "ALARM 3 - RECORD", 77, ParamRegType::U16, 154, ParamField::I2, 0, ParamKind::Coded, ParamVocab::RecordAction},
    {51, "ALARM03_RYO", "ALARM03_RYO", "ALARM 3 - OUTPUT RELAY NO.", 78, ParamRegType::U16, 158, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {52, "ALARM03_RYT", "ALARM03_RYT", "ALARM 3 - OUTPUT ON-TIME(sec)", 79, ParamRegType::U32, 160, ParamField::I4, 0, ParamKind::Number, ParamVocab::None},
    {53, "ALARM04_SV", "ALARM04_SV", "ALARM 4 - SET VALUE", 81, ParamRegType::FLOAT, 192, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {54, "ALARM04_HYS", "ALARM04_HYS", "ALARM 4 - HYST.", 83, ParamRegType::FLOAT, 196, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {55, "ALARM04_RATE", "ALARM04_RATE", "ALARM 4 - RATE", 85, ParamRegType::FLOAT, 200, ParamField::R4, 0, ParamKind::Real, ParamVocab::None},
    {56, "ALARM04_TYPE", "ALARM04_TYPE", "ALARM 4 - TYPE", 87, ParamRegType::U16, 176, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {57, "ALARM04_CCH", "ALARM04_CCH", "ALARM 4 - WITH CH.", 88, ParamRegType::U16, 178, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {58, "ALARM04_TUNIT", "ALARM04_TUNIT", "ALARM 4 - TIME UNIT", 89, ParamRegType::U16, 180, ParamField::I2, 0, ParamKind::Coded, ParamVocab::TimeUnit},
    {59, "ALARM04_RCD", "ALARM04_RCD", "ALARM 4 - RECORD", 90, ParamRegType::U16, 182, ParamField::I2, 0, ParamKind::Coded, ParamVocab::RecordAction},
    {60, "ALARM04_RYO", "ALARM04_RYO", "ALARM 4 - OUTPUT RELAY NO.", 91, ParamRegType::U16, 186, ParamField::I2, 0, ParamKind::Number, ParamVocab::None},
    {61, "ALARM04_RYT", "ALARM04_RYT", "ALARM 4 - OUTPUT ON-TIME(sec)", 92, ParamRegType::U32, 188, ParamField::I4, 0, ParamKind::Number, ParamVocab::None},
}};
// clang-format on

// The named channel rows are the rows of their keys.
constexpr bool ChannelRowHasKey(int row, std::string_view key)
{
    // The range test must come first: && stops there for a bad row, so row 0 never becomes a huge
    // unsigned index. The string_view on the right makes == compare characters; two plain char
    // pointers would only compare addresses. The row column itself is not looked at, only the
    // position in the table.
    return row >= 1 && row <= kChannelRows && kChannel[size_t(row - 1)].key == key;
}
// These checks stop the build when a row is inserted, removed or moved without updating the
// ChannelRow constants. For UNIT_NAME the constant is 2, so element 1 must carry that key. Without
// them, code that reads a row by its constant would quietly pick up a neighbouring parameter. A
// new constant in ChannelRow needs its own line here.
static_assert(ChannelRowHasKey(ChannelRow::UNIT_NAME, "UNIT_NAME"));
// Row 6 is element 5, at register offset 12 but byte offset 14, so none of these numbers can stand
// in for another.
static_assert(ChannelRowHasKey(ChannelRow::FP_LOCATE, "FP_LOCATE"));
// UNIT_MODE and UNIT_NAME have to be right together: when the mode holds kUserUnit, the unit's
// text comes from row 2 instead of from the code.
static_assert(ChannelRowHasKey(ChannelRow::UNIT_MODE, "UNIT_MODE"));
// Row 10 is the one entry of kind Colour. A shift by one row would land on READ_TIME or
// MATH_ONOFF, which are U16 registers too, so the register type would not reveal the mistake.
static_assert(ChannelRowHasKey(ChannelRow::COLOR, "COLOR"));
// The maximum comes before the minimum in this table, in rows as in registers: row 21 at 32, row
// 22 at 34. Both are FLOAT, so swapped constants would still read as plausible numbers.
static_assert(ChannelRowHasKey(ChannelRow::DISP_RANGE_MAX, "DISP_RANGE_MAX"));
// Row 22 is followed by OFFSET_ERROR, again a FLOAT, so a constant one too high would not show up
// by type either.
static_assert(ChannelRowHasKey(ChannelRow::DISP_RANGE_MIN, "DISP_RANGE_MIN"));

// Finds the row of a key by scanning the table from the start and returns the row stored in the
// entry, not the index, so the result can go straight to CommonKey or ChannelKey. The span lets
// one search serve both tables despite their different lengths. The cost grows with the table, at
// most 68 entries with two comparisons each, so a caller that needs the same row repeatedly does
// better to keep the number.
int rowOf(std::span<const ParamKey> table, QStringView key)
{
    // Entries are taken by reference, and the first match wins. No key text occurs twice within a
    // table, so the order of the scan does not affect the result; a new entry has to keep its
    // texts unique for that to hold.
    for (const ParamKey& k : table) {
        // Both texts are accepted because they differ in one common row: "BLACKOUT_RESUME_ONOFF"
        // and "BLOCKOUT_RESUME_ONOFF" both give row 11. The comparison is exact, including case
        // and blanks, so "beep_onoff" finds nothing. Wrapping the table text as Latin-1 compares
        // it with the UTF-16 key without building a QString for each entry. Keys therefore have to
        // stay within Latin-1, unlike the descriptions, which are UTF-8.
        if (key == QLatin1StringView(k.key) || key == QLatin1StringView(k.keyCell))
            return k.row;
    }
    // Rows start at 1, so 0 cannot be mistaken for a match. An empty key also ends here, since no
    // entry has an empty text. CommonKey and ChannelKey turn this 0 into nullptr.
    return 0;
}

} // namespace

// Gives the whole common table for walking in row order. Rows 17 and 25 to 30 have a register but
// no record field, so a walk that reads or writes the record must test HasField() first. The kind
// does not tell: the SYSTEM_DATE rows are Number although their offset is -1.
std::span<const ParamKey> CommonParamKeys()
{
    // The array converts to a span, which is only a pointer and a length; no entry is copied. The
    // table lives for the whole run of the program, so the span and pointers into it stay valid.
    return kCommon;
}

// One table serves every channel, because reg and offset are relative to the channel's own block;
// the caller adds the base of the channel it wants. The two are in different units: DISP_RANGE_MAX
// has 32 for both, once as a register offset and once as a byte offset, while DISP_RANGE_MIN has
// 34 and 36.
std::span<const ParamKey> ChannelParamKeys()
{
    // The entries are constants that cannot be changed through the span, so values belonging to a
    // single channel have to be kept elsewhere.
    return kChannel;
}

// Goes from a row number to its entry in one step. The row must not be used to compute the
// register: up to row 48 it is 40000 + row, but DI01_RYT there takes two registers, so row 49 is
// at 40050 and row 68 at 40073. The entry's reg has the right number.
const ParamKey* CommonKey(int row)
{
    // The lower bound is needed as much as the upper one: row 0, the answer for an unknown key,
    // would otherwise index with -1 converted to a very large size_t. Row 68 gives element 67, the
    // last one. The pointer leads into the static table, so the caller must not delete it.
    return row >= 1 && row <= kCommonRows ? &kCommon[size_t(row - 1)] : nullptr;
}

// The channel counterpart of CommonKey. Row numbers overlap between the tables, row 10 being
// SAVE_PERIOD_TIME there and COLOR here, so a row number means something only together with its
// table.
const ParamKey* ChannelKey(int row)
{
    // Rows 62 to 68 exist in the common table but not here, so they give nullptr and the caller
    // has to check before using the result.
    return row >= 1 && row <= kChannelRows ? &kChannel[size_t(row - 1)] : nullptr;
}

// Looks in the common table only. A channel key such as "COLOR" gives 0 here, not row 10, so a
// caller that does not know the kind of key has to ask both functions.
int CommonRowOfKey(QStringView key)
{
    // kCommon becomes a span in the call, carrying its own length, so the search needs no separate
    // row count.
    return rowOf(kCommon, key);
}

// The result names a parameter but no channel: "ALARM02_SV" gives 35 for every channel, and
// ChannelRegister then needs the channel number to reach a register.
int ChannelRowOfKey(QStringView key)
{
    return rowOf(kChannel, key);
}

// Adds the channel's block base to the entry's relative register, by the same formula as
// ChannelBlockBase in ModbusRtu.h; the two must change together. For a parameter wider than one
// register the result is its first: a FLOAT also occupies the next one. Only the row is checked,
// so the caller has to keep ch within 1 to 12.
int ChannelRegister(int ch, int row)
{
    // Going through ChannelKey reuses its range check, so a row of 0 from a failed key lookup is
    // caught before the table is read.
    const ParamKey* k = ChannelKey(row);
    // For channel 3 and row 21 this is 40000 + 300 + 32 = 40332, with the second half of the value
    // in 40333. The 0 for a bad row cannot collide with a real result, since the lowest channel
    // register is 40101. It is a marker and must not be sent as a register number. Blocks are 100
    // apart but use 93, so neighbouring channels do not overlap.
    return k ? 40000 + 100 * ch + k->reg : 0;
}
