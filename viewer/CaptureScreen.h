#pragma once
#include <QImage>
#include <QString>

class ChartPanel;

// The picture of the chart that "Graph Save" saves and "Print" prints.
//
// It is the chart panel's own rendering, the whole panel Picture1 at one
// pixel per 15 twips, as the screen shows it: a window lying over the graph
// window, or a graph window partly off the screen, cannot spoil it, and no
// window has to be brought to the front for it.

// The panel's picture, 24 bits per pixel. It is also put on the clipboard
// as a picture, as the user may expect after a capture; the caller takes
// the picture returned, never the clipboard's.
QImage CaptureScreenToClipboard(const ChartPanel& panel);

// Saves a picture as a 24-bit BMP file, whole or not at all (a failed write
// leaves a former file of that name as it was). False with the reason in
// *error when it cannot be written.
bool SaveBmp(const QImage& picture, const QString& path, QString* error = nullptr);
