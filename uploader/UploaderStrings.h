#pragma once
#include <QString>

// The uploader's string table, by the numbers its windows and the upload use.
// The texts are the program's own, typos and Korean ones included.
QString LoadUploaderString(int id);

// The default destination of uploaded files, created at start:
// ~/ZT640_DATA/ (the home folder as $HOME names it).
QString DefaultDataFolder();

// Texts that are not in the table (UTF-8).
inline constexpr char kBadFileNameText[] = "비 정상적인 파일 이름 생성!";
inline constexpr char kBadFileNameTitle[] = "파일 이름 생성 Error";
inline constexpr char kAboutCaption[] = "NW350 Uploader Information";
inline constexpr char kDialogCaption[] = "ZT640 USB Uploader V1.1";
inline constexpr char kCantOpenUsbText[] = "Can't open USB device.";

enum UploaderStringId {
    IDS_ABOUTBOX = 101,
    IDS_DEFAULT_BASE = 103,
    IDS_DEFAULT_EXT = 104,
    IDS_UPLOAD_SUCCESS_BOX = 105,
    IDS_NO_RESPONSE = 106,
    IDS_CREATE_FAIL = 107,
    IDS_NO_DATA = 108,
    IDS_NO_MEMORY = 109,
    IDS_CRC_FAIL = 112,
    IDS_UNKNOWN_ERROR = 113,
    IDS_UPLOAD_SUCCESS = 114,
    IDS_UPLOAD_FAIL = 115,
    IDS_ERROR_OCCURED = 116,
    IDS_BLOCK_UPLOADING = 117,
    IDS_UPLOAD_RETRY = 118,
    IDS_READ_FAIL = 119,
    IDS_UPLOAD_HEADER = 121,
};
