#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

struct CPictureInfo;

// The pictures and icons of the window, drawn by the program so that they
// follow the desktop's scale.
class CPictures
{
public:
    // A large heading word over a smaller line, on the picture's colour.
    static QPixmap DrawStatePicture(const CPictureInfo& inPicture, QSize inSize,
                                    qreal inDevicePixelRatio);
    // Its sizes are drawn when the icon is first used, not when it is made.
    static QIcon ProgramIcon();
    static QPixmap WarningIcon(int inSize, qreal inDevicePixelRatio);
};
