/*
 * Turns a string number into its text with one switch. Texts are fixed except the default base
 * name, which is built on the data folder under the user's home.
 */
#include "uploader/UploaderStrings.h"

#include <QDir>

QString DefaultDataFolder()
{
    // The closing slash matters because IDS_DEFAULT_BASE appends "ZT" directly: a home of /home/u
    // gives /home/u/ZT640_DATA/ZT.
    return QDir::homePath() + QStringLiteral("/ZT640_DATA/");
}

QString LoadUploaderString(int id)
{
    switch (id) {
    case IDS_ABOUTBOX:
        return QStringLiteral("ZT640 Uploader Info(&A)");
    case IDS_DEFAULT_BASE:
        return DefaultDataFolder() + QStringLiteral("ZT");
    case IDS_DEFAULT_EXT:
        return QStringLiteral("DAT");
    // Two numbers share this text, so a change here shows under both.
    case IDS_UPLOAD_SUCCESS_BOX:
    case IDS_UPLOAD_SUCCESS:
        return QStringLiteral("Upload success");
    case IDS_NO_RESPONSE:
        return QStringLiteral("USB NO RESPONSE!!!\n\nRecommand next\n\n1) USB Cable disconnect.\n"
                              "2) Wait 2 ~ 3 seconds.\n3) Connect again.\n4) Press upload button.");
    case IDS_CREATE_FAIL:
        return QStringLiteral("Create file fail.");
    case IDS_NO_DATA:
        return QStringLiteral("ZT640  No response or Buffer data no exist.");
    case IDS_NO_MEMORY:
        return QStringLiteral("WARNING: Not enough PC memory");
    case IDS_CRC_FAIL:
        return QStringLiteral("Upload cancel. (CRC Fail)");
    case IDS_UNKNOWN_ERROR:
        return QStringLiteral("Upload fail (Unknowned error)");
    case IDS_UPLOAD_FAIL:
        return QStringLiteral("Upload fail");
    case IDS_ERROR_OCCURED:
        return QStringLiteral("Error occured");
    case IDS_BLOCK_UPLOADING:
        // The %1 goes out unfilled, here and in the retry and header texts; the caller puts the
        // number in with QString::arg.
        return QStringLiteral("Block %1 uploding...");
    case IDS_UPLOAD_RETRY:
        return QStringLiteral("Upload retry %1");
    case IDS_READ_FAIL:
        return QStringLiteral("Upload fail. Please retry upload.");
    case IDS_UPLOAD_HEADER:
        return QStringLiteral("Upload header %1");
    // An unknown number yields a null string, which isEmpty() detects, and no error.
    default:
        return QString();
    }
}
