#pragma once
#include <QIcon>
#include <QPixmap>

// The pictures of the uploader's windows, drawn here.

// The device status picture, 44 x 50: a plug, green while the recorder is
// connected (IDB_USB_ON), grey and crossed out in red otherwise (IDB_USB_OFF).
// The point (22, 26) shows which: green or red.
QPixmap UsbPicture(bool connected);
// The program's icon (icon 128).
QIcon UploaderIcon();
